#include "views/vertical_editor.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "screens/home_screen.h"
#include "views/app_test_fakes.h"
#include "vertical_text/widgets/mongol_rich_text.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace quilvane {
namespace {

struct EditorFixture : AppFixture {
    EditorFixture()
    {
        start();
        screen().resize(1000, 600);
        screen().show();
    }

    EditorProvider &editor() const { return app->editor(); }
    SettingsProvider &settings() const { return app->settings(); }
    SearchProvider &search() const { return app->search(); }
    HomeScreen &screen() const { return app->homeScreen(); }
    VerticalEditor &view() const { return *screen().verticalEditor(); }
    const TextSpan &shown() const { return view().textView()->text(); }
};

// The pieces of a span tree as (text, background) pairs; a piece without background is "".
std::vector<std::pair<QString, QString>> pieces(const TextSpan &span)
{
    std::vector<std::pair<QString, QString>> result;
    if (span.text && !span.text->isEmpty()) {
        const QString background = span.style && span.style->backgroundColor
                                       ? span.style->backgroundColor->name(QColor::HexArgb)
                                       : QString();
        result.emplace_back(*span.text, background);
    }
    for (const TextSpan &child : span.children) {
        for (auto &piece : pieces(child))
            result.push_back(std::move(piece));
    }
    return result;
}

TEST(VerticalEditorTest, EditorTextStyleFollowsTheCodeTheSettingsAndTheTheme)
{
    EditorFixture f;
    f.settings().setFontSize(30);
    TextStyle style = VerticalEditor::editorTextStyle(f.editor(), f.settings(), AppTheme::dark());
    EXPECT_EQ(style.fontFamily, QStringLiteral("OyunHaraTig"));
    EXPECT_EQ(style.fontFamilyFallback,
              (QStringList{"PingFang SC", "Microsoft YaHei", "SimSun", "sans-serif"}));
    EXPECT_EQ(style.fontSize, 30);
    EXPECT_EQ(style.height, 1.5);
    EXPECT_EQ(style.color, AppTheme::editorTextColor(AppTheme::dark()));

    f.editor().setActiveFont(QStringLiteral("OyunAgulaTig"));
    f.editor().controller().setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    f.editor().convertToMenksoft();
    for (const bool readMode : {false, true}) {
        SCOPED_TRACE(readMode ? "read mode" : "edit mode");
        if (readMode != f.settings().isReadMode())
            f.settings().toggleReadMode();
        EXPECT_EQ(pieces(f.shown()).size(), 1u);
        const TextStyle shownStyle = f.shown().style.value_or(TextStyle());
        EXPECT_EQ(shownStyle.fontFamily, QStringLiteral("MenksoftHara"));
    }
    f.editor().convertToUnicode();
    EXPECT_EQ(f.shown().style.value_or(TextStyle()).fontFamily, QStringLiteral("OyunAgulaTig"));
}

TEST(VerticalEditorTest, ReadModeShowsAFadedPlaceholderForAnEmptyDocument)
{
    EditorFixture f;
    f.settings().toggleReadMode();
    ASSERT_TRUE(f.view().isReadMode());
    EXPECT_EQ(f.shown().toPlainText(), QStringLiteral("Quilvane ᠵᠠᠰᠠᠭᠤᠷ"));
    const QColor color = f.shown().style.value_or(TextStyle()).color.value_or(QColor());
    EXPECT_NEAR(color.alphaF(), 0.4, 0.01);
    EXPECT_EQ(color.rgb(), AppTheme::editorTextColor(AppTheme::light()).rgb());

    f.editor().controller().setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"));
    EXPECT_EQ(f.shown().toPlainText(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"));
    EXPECT_EQ(f.shown().style.value_or(TextStyle()).color,
              AppTheme::editorTextColor(AppTheme::light()));
}

TEST(VerticalEditorTest, OverlappingMatchesHighlightTheFirstOfEachGroupWithoutRepeatingText)
{
    const QString current = QColor::fromRgba(0xAAFF9800).name(QColor::HexArgb);
    const QString other = QColor::fromRgba(0x66FFEB3B).name(QColor::HexArgb);
    for (const bool readMode : {false, true}) {
        SCOPED_TRACE(readMode ? "read mode" : "edit mode");
        EditorFixture f;
        if (readMode)
            f.settings().toggleReadMode();
        const QString text = QStringLiteral("ᠠᠠᠠ ᠪ ᠠᠠ");
        f.editor().controller().setText(text);
        f.search().show();
        // "ᠠᠠ" is found at 0, 1 (overlapping the first) and 6.
        f.search().updateKeyword(QStringLiteral("ᠠᠠ"), text);
        ASSERT_EQ(f.search().matches().size(), 3);
        EXPECT_EQ(f.shown().toPlainText(), text);
        const std::vector<std::pair<QString, QString>> expected{
            {QStringLiteral("ᠠᠠ"), current},
            {QStringLiteral("ᠠ ᠪ "), QString()},
            {QStringLiteral("ᠠᠠ"), other},
        };
        EXPECT_EQ(pieces(f.shown()), expected);

        // Closing the search panel removes the highlights.
        f.search().hide();
        EXPECT_EQ(pieces(f.shown()).size(), 1u);
    }
}

TEST(VerticalEditorTest, ColumnsGrowToTheRightAndScrollHorizontally)
{
    EditorFixture f;
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ");
    f.editor().controller().setText(text);
    f.settings().toggleReadMode();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(); // the layout runs from the event loop
    QScrollArea &scroll = *f.view().scrollArea();
    EXPECT_EQ(scroll.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GT(f.view().textView()->width(), scroll.viewport()->width());
    EXPECT_GT(scroll.horizontalScrollBar()->maximum(), 0);
    // The columns span the visible height, less the insets.
    EXPECT_GE(f.view().textView()->height(), scroll.viewport()->height() - 2 * 16 - 20);
}

} // namespace
} // namespace quilvane
