/*
 * Checks what the status bar shows for a document: its encoding, a code badge, counts of
 * characters, words and lines, and an unsaved-changes mark. It covers an empty start, opening a
 * UTF-16 file, typing, saving and switching the text's code. It also tests the encoding menu,
 * height-for-width wrapping in a narrow window and the static caretPlace formatter. Figures
 * collects the six readouts, and expectFigures compares them with the expected values.
 */
#include "views/status_bar.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "screens/home_screen.h"
#include "views/app_test_fakes.h"

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quilvane {
namespace {

// The six readouts of the bar, filled by figuresOf in the order of its getters.
struct Figures {
    QString encoding;
    QString badge;
    QString characters;
    QString words;
    QString lines;
    bool modified;
};

Figures figuresOf(const StatusBar &bar)
{
    return {bar.encodingText(), bar.codeBadgeText(), bar.characterText(),
            bar.wordText(),     bar.lineText(),      bar.showsModifiedMark()};
}

// Compares each field on its own, so a failure names the readout that differs.
void expectFigures(const StatusBar &bar, const Figures &expected)
{
    const Figures shown = figuresOf(bar);
    EXPECT_EQ(shown.encoding, expected.encoding);
    EXPECT_EQ(shown.badge, expected.badge);
    EXPECT_EQ(shown.characters, expected.characters);
    EXPECT_EQ(shown.words, expected.words);
    EXPECT_EQ(shown.lines, expected.lines);
    EXPECT_EQ(shown.modified, expected.modified);
}

TEST(StatusBarTest, ShowsTheFiguresOfAKnownDocumentAndFollowsItsChanges)
{
    AppFixture f;
    QuilvaneApp &app = f.start();
    const StatusBar &bar = *app.homeScreen().statusBar();
    {
        SCOPED_TRACE("empty document");
        // Even an empty document reports one line, while its character and word counts are zero.
        expectFigures(bar, {"UTF-8", "标准编码", "字符: 0", "词数: 0", "行: 1", false});
    }
    // Two lines of Mongolian: three words, 15 code units that are not white space.
    const QString text = QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ\nᠨᠢᠭᠡ");
    // The FF FE mark is followed by the text's code units, copied in host byte order. These bytes
    // form UTF-16 LE on a little-endian machine.
    const QByteArray utf16 =
        QByteArray("\xFF\xFE", 2)
        + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const QString path = f.writeFile(QStringLiteral("utf16.txt"), utf16);
    ASSERT_TRUE(app.editor().openFilePath(path));
    {
        SCOPED_TRACE("opened UTF-16 file");
        // The character count leaves out white space: the space and the line break are not among
        // the 15.
        expectFigures(bar, {"UTF-16 LE", "标准编码", "字符: 15", "词数: 3", "行: 2", false});
    }
    // Appending " x" adds one character that is not white space (15 → 16) and a fourth word on the
    // same line. This edit also sets the modified mark.
    app.editor().controller().setText(app.editor().text() + QStringLiteral(" x"));
    {
        SCOPED_TRACE("typed");
        expectFigures(bar, {"UTF-16 LE", "标准编码", "字符: 16", "词数: 4", "行: 2", true});
    }
    ASSERT_TRUE(app.editor().save());
    {
        SCOPED_TRACE("saved, in the encoding it was read in");
        // Saving keeps the encoding the file was read in and clears the modified mark, while the
        // counts stay as typed.
        expectFigures(bar, {"UTF-16 LE", "标准编码", "字符: 16", "词数: 4", "行: 2", false});
    }
    // The badge's fill: primary container for standard code, tertiary container for Menksoft.
    const auto badgeFill = [&app] {
        auto *badge =
            app.homeScreen().statusBar()->findChild<QLabel *>(QStringLiteral("codeBadge"));
        // Samples the badge's own rendering one pixel below its top edge, at mid-width.
        return badge->grab().toImage().pixel(badge->width() / 2, 1);
    };
    const ColorScheme &scheme = app.homeScreen().theme().colorScheme;
    EXPECT_EQ(badgeFill(), scheme.primaryContainer.rgb());
    app.editor().convertToMenksoft();
    EXPECT_EQ(bar.codeBadgeText(), QStringLiteral("蒙科立编码"));
    // Converting to Menksoft changes both the badge text and its fill, and counts as an edit.
    EXPECT_EQ(badgeFill(), scheme.tertiaryContainer.rgb());
    EXPECT_TRUE(bar.showsModifiedMark());
    app.editor().convertToUnicode();
    EXPECT_EQ(bar.codeBadgeText(), QStringLiteral("标准编码"));
}

TEST(StatusBarTest, TheEncodingMenuChoosesTheEncodingOfTheNextSave)
{
    AppFixture f;
    ASSERT_TRUE(f.showAt(900, 600));
    QuilvaneApp &app = *f.app;
    const QString path = f.writeFile(QStringLiteral("a.txt"), "caf\xC3\xA9");
    ASSERT_TRUE(app.editor().openFilePath(path));
    StatusBar &bar = *app.homeScreen().statusBar();
    QToolButton *button = bar.encodingButton();
    QMenu *menu = button->menu();
    // The button's menu runs its own event loop inside the click; it is answered from there.
    QStringList offered;
    // A zero-delay timer on the menu runs inside the menu's event loop, which the button click
    // starts. It records each entry, with " ✓" after the checked one, then clicks entry 2, "UTF-16
    // LE".
    QTimer::singleShot(0, menu, [menu, &offered] {
        for (QAction *action : menu->actions())
            offered.append(action->text()
                           + (action->isChecked() ? QStringLiteral(" ✓") : QString()));
        QAction *utf16 = menu->actions().at(2);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(utf16).center());
    });
    // Returns only once the menu has closed, after the timer's click has chosen an entry.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(offered,
              (QStringList{"UTF-8 ✓", "UTF-8 (BOM)", "UTF-16 LE", "UTF-16 BE", "Latin-1"}));
    // Choosing an encoding changes the readout and marks the document modified, though nothing is
    // written yet.
    EXPECT_EQ(bar.encodingText(), QStringLiteral("UTF-16 LE"));
    EXPECT_TRUE(bar.showsModifiedMark());
    ASSERT_TRUE(app.editor().save());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 2 mark bytes plus 4 characters × 2 bytes make 10 bytes. The é read as UTF-8 C3 A9 is U+00E9,
    // which is written as E9 00.
    EXPECT_EQ(file.readAll(), QByteArray("\xFF\xFE"
                                         "c\0a\0f\0\xE9\0",
                                         10));
}

TEST(StatusBarTest, WrapsOntoAFurtherRowInANarrowWindow)
{
    AppFixture f;
    QuilvaneApp &app = f.start();
    StatusBar &bar = *app.homeScreen().statusBar();
    app.editor().controller().setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    const int wide = bar.heightForWidth(1000);
    const int narrow = bar.heightForWidth(200);
    EXPECT_GT(wide, 0);
    // At 200 px the bar must be more than 10 px taller than at 1000 px, which shows the readouts
    // wrapped onto another row.
    EXPECT_GT(narrow, wide + 10);
}

} // namespace
} // namespace quilvane

namespace quilvane {
namespace {

TEST(StatusBarCaretTest, ShowsTheCaretsLineAndPlaceInIt)
{
    // Each case gives a text, a caret offset, and the expected line number and place in that line,
    // both counting from 1.
    const struct {
        const char *text;
        int offset;
        const char *place;
    } cases[] = {
        {"", 0, "列 1，字 1"},       {"abc", 3, "列 1，字 4"},
        {"ab\ncd", 3, "列 2，字 1"}, {"ab\ncd\nef", 8, "列 3，字 3"},
        {"abc", -1, "列 -，字 -"},   {"ab", 9, "列 1，字 3"}, // beyond the end: the end
    };
    // The cases show that offset -1 yields dashes and an offset past the end clamps to the end.
    // For example, 9 in "ab" gives place 3.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StatusBar::caretPlace(QString::fromUtf8(c.text), c.offset),
                  QString::fromUtf8(c.place));
    }
}

} // namespace
} // namespace quilvane
