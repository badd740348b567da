/*
 * Drives the search panel through a whole app built by AppFixture. Shortcuts and keys open, step
 * through and close it. Text reaches its fields as input-method commits. The tests read the
 * results from SearchProvider, the editor controller's matches, the match label with its colour,
 * the snack bar and the editor's scroll position. PanelFixture shows the window with a document in
 * the editor before each test. settle pumps events after every action, so posted updates land
 * before the checks.
 */
#include "views/search_panel.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "screens/home_screen.h"
#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "vertical_text/widgets/mongol_text_field.h"
#include "views/app_test_fakes.h"
#include "views/snack_bar.h"
#include "views/vertical_editor.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quilvane {
namespace {

const QString word = QStringLiteral("ᠮᠣᠩᠭᠣᠯ");
// Three times the word, apart.
const QString document = QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠮᠣᠩᠭᠣᠯ ᠬᠡᠯᠡ\nᠮᠣᠩᠭᠣᠯ ᠤᠯᠤᠰ");

// A shown window with the document open in the editor, whose field has the focus.
struct PanelFixture : AppFixture {
    // The text goes in after the window shows, and settle lets the editor take it in before the
    // test begins. Width 1000 leaves room for the panel beside the editor.
    explicit PanelFixture(const QString &text = document, int width = 1000)
    {
        start();
        screen().resize(width, 600);
        screen().show();
        // Activating the window lets focus checks such as hasFocus hold in the tests.
        screen().activateWindow();
        editor().setText(text);
        settle();
    }

    EditorProvider &editor() const { return app->editor(); }
    SearchProvider &search() const { return app->search(); }
    HomeScreen &screen() const { return app->homeScreen(); }
    SearchPanel &panel() const { return *screen().searchPanel(); }
    MongolEditableTextWidget &keyword() const { return panel().keywordField()->editable(); }
    MongolEditableTextWidget &replacement() const { return panel().replacementField()->editable(); }
    MongolEditableTextWidget &editorField() const
    {
        return *screen().verticalEditor()->editableText();
    }

    // Three rounds, so updates posted while handling an earlier round also run. It is a fixed
    // count, not a wait for a condition.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Types `text` into a field the way the input method commits it.
    static void type(MongolEditableTextWidget &field, const QString &text)
    {
        // The commit event goes straight to the given field rather than the focused one. It
        // inserts at that field's caret as an input method would, with no key events.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(&field, &commit);
        settle();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // Keys go to whichever widget has the focus, so the test follows focus as the app moves
        // it. With no focus widget, the screen gets them.
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : &screen(), key, modifiers);
        settle();
    }

    QString info() const { return panel().matchInfoLabel()->text(); }
    bool infoIn(const QColor &color) const
    {
        // The label's colour is checked by its #AARRGGBB name appearing in the label's style
        // sheet.
        return panel().matchInfoLabel()->styleSheet().contains(color.name(QColor::HexArgb));
    }
    const ColorScheme &scheme() const { return screen().theme().colorScheme; }
    // The matches the editor's controller highlights, which the panel's search keeps in step.
    const QList<SearchMatch> &highlighted() const { return editor().controller().matches(); }
};

TEST(SearchPanelTest, CtrlFOpensThePanelWithTheCaretInTheKeywordFieldAndTypingSearches)
{
    PanelFixture f;
    ASSERT_TRUE(f.editorField().hasFocus());
    EXPECT_TRUE(f.panel().isHidden());
    // Ctrl+F is pressed while the editor field has the focus.
    f.press(Qt::Key_F, Qt::ControlModifier);

    EXPECT_TRUE(f.panel().isVisible());
    EXPECT_EQ(f.panel().width(), SearchPanel::panelWidth);
    EXPECT_TRUE(f.keyword().hasFocus());
    EXPECT_TRUE(f.panel().keywordHasFocus());
    EXPECT_FALSE(f.panel().replacementField()->isVisible());
    EXPECT_EQ(f.info(), QString());

    // One commit of the word searches at once: three matches, the first current, shown one-based
    // as "1 / 3".
    f.type(f.keyword(), word);
    EXPECT_EQ(f.search().keyword(), word);
    EXPECT_EQ(f.info(), QStringLiteral("1 / 3"));
    EXPECT_TRUE(f.infoIn(f.scheme().primary));
    ASSERT_EQ(f.highlighted().size(), 3);
    EXPECT_EQ(f.editor().controller().currentMatchIndex(), 0);
    EXPECT_TRUE(f.keyword().hasFocus()); // a keyword typed: the focus stays

    // After this commit the keyword matches nothing. The label shows the no-result text in the
    // error colour and the highlights clear.
    f.type(f.keyword(), QStringLiteral("ᠠ")); // no such word
    EXPECT_EQ(f.info(), QStringLiteral("无结果"));
    EXPECT_TRUE(f.infoIn(f.scheme().error));
    EXPECT_TRUE(f.highlighted().isEmpty());
}

TEST(SearchPanelTest, EnterAndShiftEnterStepThroughTheMatchesWrappingAroundAndEscapeCloses)
{
    PanelFixture f;
    f.press(Qt::Key_F, Qt::ControlModifier);
    f.type(f.keyword(), word);
    ASSERT_TRUE(f.keyword().hasFocus());

    const struct {
        Qt::KeyboardModifiers modifiers;
        const char *info;
    } steps[] = {{Qt::NoModifier, "2 / 3"},
                 {Qt::NoModifier, "3 / 3"},
                 {Qt::NoModifier, "1 / 3"},
                 {Qt::ShiftModifier, "3 / 3"},
                 {Qt::ShiftModifier, "2 / 3"}};
    // Return steps forward and Shift+Return back, wrapping at both ends. From "3 / 3" Return gives
    // "1 / 3", and from "1 / 3" Shift+Return gives "3 / 3".
    for (const auto &step : steps) {
        f.press(Qt::Key_Return, step.modifiers);
        EXPECT_EQ(f.info(), QString::fromUtf8(step.info));
    }
    // The label ended on "2 / 3", which is index 1 because the label counts from one.
    EXPECT_EQ(f.editor().controller().currentMatchIndex(), 1);
    // The keys stepped; nothing was typed into the keyword or the document.
    EXPECT_EQ(f.panel().keywordController().text(), word);
    EXPECT_EQ(f.editor().text(), document);
    // The buttons step as the keys do.
    f.panel().nextButton()->click();
    EXPECT_EQ(f.info(), QStringLiteral("3 / 3"));
    f.panel().previousButton()->click();
    f.panel().previousButton()->click();
    EXPECT_EQ(f.info(), QStringLiteral("1 / 3"));

    // Escape hides the panel, clears the keyword and the highlights, and hands the focus back to
    // the editor field.
    f.press(Qt::Key_Escape);
    EXPECT_FALSE(f.search().isVisible());
    EXPECT_TRUE(f.panel().isHidden());
    EXPECT_TRUE(f.panel().keywordController().text().isEmpty());
    EXPECT_TRUE(f.highlighted().isEmpty());
    EXPECT_TRUE(f.editorField().hasFocus());
}

TEST(SearchPanelTest, StepsWithoutMatchesDoNothingAndReplaceButtonsWaitForMatches)
{
    PanelFixture f;
    // The replace shortcut opens the wider panel with its replacement field.
    f.screen().handleShortcut(QStringLiteral("replace"));
    f.settle();
    EXPECT_EQ(f.panel().width(), SearchPanel::panelWidthWithReplace);
    EXPECT_TRUE(f.panel().replacementField()->isVisible());
    EXPECT_FALSE(f.panel().replaceButton()->isEnabled());
    EXPECT_FALSE(f.panel().replaceAllButton()->isEnabled());
    // With an empty keyword, Return and the next button leave no current match (-1). Return adds
    // no text to the keyword either.
    f.press(Qt::Key_Return);
    f.panel().nextButton()->click();
    EXPECT_EQ(f.search().currentIndex(), -1);
    EXPECT_EQ(f.panel().keywordController().text(), QString());

    // Once the keyword has matches, both replace buttons enable.
    f.type(f.keyword(), word);
    EXPECT_TRUE(f.panel().replaceButton()->isEnabled());
    EXPECT_TRUE(f.panel().replaceAllButton()->isEnabled());
    // The toggle folds the replacement away and back.
    EXPECT_EQ(f.panel().replaceToggle()->toolTip(), QStringLiteral("收起"));
    // The toggle hides the replacement field and goes back to the narrow width, and its tooltip
    // changes with it.
    f.panel().replaceToggle()->click();
    f.settle();
    EXPECT_FALSE(f.panel().replacementField()->isVisible());
    EXPECT_EQ(f.panel().replaceToggle()->toolTip(), QStringLiteral("替换"));
    EXPECT_EQ(f.panel().width(), SearchPanel::panelWidth);
}

TEST(SearchPanelTest, ReplaceOneAndReplaceAllChangeTheDocumentAsOneUndoStepEach)
{
    PanelFixture f;
    f.screen().handleShortcut(QStringLiteral("replace"));
    f.settle();
    f.type(f.keyword(), word);
    f.press(Qt::Key_Return); // the second match is current
    // The replacement field takes the focus before its text is committed.
    f.replacement().setFocus();
    f.type(f.replacement(), QStringLiteral("ᠬᠠᠯᠬᠠ"));
    EXPECT_EQ(f.search().replacement(), QStringLiteral("ᠬᠠᠯᠬᠠ"));

    // Only the current (second) match is replaced. Of the two that remain, the one after it
    // becomes current, hence "2 / 2".
    f.panel().replaceButton()->click();
    f.settle();
    EXPECT_EQ(f.editor().text(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠬᠠᠯᠬᠠ ᠬᠡᠯᠡ\nᠮᠣᠩᠭᠣᠯ ᠤᠯᠤᠰ"));
    // The match after the replaced one is current now.
    EXPECT_EQ(f.info(), QStringLiteral("2 / 2"));
    EXPECT_EQ(f.highlighted().size(), 2);

    // Replace all changes the two remaining matches. The snack bar reports 2, and with no match
    // left the button disables.
    f.panel().replaceAllButton()->click();
    f.settle();
    EXPECT_EQ(f.editor().text(), QStringLiteral("ᠬᠠᠯᠬᠠ ᠪᠢᠴᠢᠭ ᠬᠠᠯᠬᠠ ᠬᠡᠯᠡ\nᠬᠠᠯᠬᠠ ᠤᠯᠤᠰ"));
    EXPECT_TRUE(f.screen().snackBar()->isVisible());
    EXPECT_EQ(f.screen().snackBar()->text(), QStringLiteral("已替换 2 处"));
    EXPECT_EQ(f.info(), QStringLiteral("无结果"));
    EXPECT_FALSE(f.panel().replaceAllButton()->isEnabled());
    EXPECT_TRUE(f.highlighted().isEmpty());

    // Each replacement is one undo step. The first undo reverts replace all, and the second
    // reverts the single replacement.
    f.editor().undo();
    EXPECT_EQ(f.editor().text(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠬᠠᠯᠬᠠ ᠬᠡᠯᠡ\nᠮᠣᠩᠭᠣᠯ ᠤᠯᠤᠰ"));
    f.editor().undo();
    EXPECT_EQ(f.editor().text(), document);
}

TEST(SearchPanelTest, CaseToggleSearchesAgainAndShowsItsState)
{
    // "Ab ab AB" holds three matches of "ab" when case is ignored.
    PanelFixture f(QStringLiteral("Ab ab AB"));
    f.screen().handleShortcut(QStringLiteral("find"));
    f.settle();
    f.type(f.keyword(), QStringLiteral("ab"));
    EXPECT_EQ(f.info(), QStringLiteral("1 / 3"));
    EXPECT_TRUE(f.panel().caseToggle()->styleSheet().contains(QStringLiteral("normal")));

    // Case sensitivity turned on searches again. Only the lowercase "ab" at [3, 5) remains, and
    // the button's style turns bold.
    f.panel().caseToggle()->click();
    EXPECT_TRUE(f.search().caseSensitive());
    EXPECT_EQ(f.info(), QStringLiteral("1 / 1"));
    EXPECT_EQ(f.highlighted(), (QList<SearchMatch>{{3, 5}}));
    EXPECT_TRUE(f.panel().caseToggle()->styleSheet().contains(QStringLiteral("bold")));
    // Turning it off again brings back all three matches.
    f.panel().caseToggle()->click();
    EXPECT_EQ(f.info(), QStringLiteral("1 / 3"));
}

TEST(SearchPanelTest, ReplaceAllReportsTheCountOfThree)
{
    PanelFixture f(QStringLiteral("ab ab ab"));
    f.screen().handleShortcut(QStringLiteral("replace"));
    f.settle();
    f.type(f.keyword(), QStringLiteral("ab"));
    EXPECT_EQ(f.info(), QStringLiteral("1 / 3"));
    // The replacement was never typed, so each "ab" is removed and only the two spaces remain.
    f.panel().replaceAll();
    EXPECT_EQ(f.editor().text(), QStringLiteral("  "));
    EXPECT_EQ(f.screen().snackBar()->text(), SearchPanel::replacedMessage(3));
    EXPECT_EQ(SearchPanel::replacedMessage(3), QStringLiteral("已替换 3 处"));
}

TEST(SearchPanelTest, CloseClearsBothFieldsAndTheHighlightsAndGivesTheEditorTheFocus)
{
    PanelFixture f;
    f.screen().handleShortcut(QStringLiteral("replace"));
    f.settle();
    f.type(f.keyword(), word);
    f.type(f.replacement(), QStringLiteral("ᠬᠠ"));
    ASSERT_EQ(f.highlighted().size(), 3);

    // Closing clears both fields and the highlights and gives the focus to the editor, leaving the
    // document as it was.
    f.panel().closeButton()->click();
    f.settle();
    EXPECT_TRUE(f.panel().isHidden());
    EXPECT_TRUE(f.panel().keywordController().text().isEmpty());
    EXPECT_TRUE(f.panel().replacementController().text().isEmpty());
    EXPECT_TRUE(f.highlighted().isEmpty());
    EXPECT_TRUE(f.editorField().hasFocus());
    EXPECT_EQ(f.editor().text(), document);

    // Opened again, it starts empty: no match information from the keyword before.
    f.screen().handleShortcut(QStringLiteral("find"));
    f.settle();
    EXPECT_EQ(f.info(), QString());
    EXPECT_TRUE(f.infoIn(f.scheme().onSurfaceVariant));
    EXPECT_TRUE(f.keyword().hasFocus());
}

TEST(SearchPanelTest, OnlyOpeningThePanelTakesTheFocusIntoTheKeyword)
{
    PanelFixture f;
    f.screen().handleShortcut(QStringLiteral("find"));
    f.settle();
    ASSERT_TRUE(f.keyword().hasFocus());
    // The focus moves back to the editor while the panel stays open.
    f.editorField().setFocus();
    f.settle();
    ASSERT_TRUE(f.editorField().hasFocus());
    // With the keyword still empty, every letter typed into the document stays there.
    f.type(f.editorField(), QStringLiteral("ᠠ"));
    f.type(f.editorField(), QStringLiteral("ᠡ"));
    // Each commit adds one code unit, so the document grows by 2 and the keyword stays empty.
    EXPECT_EQ(f.editor().text().size(), document.size() + 2);
    EXPECT_TRUE(f.editorField().hasFocus());
    EXPECT_TRUE(f.panel().keywordController().text().isEmpty());
}

TEST(SearchPanelTest, FieldsWriteInTheDocumentsFontAndTheFocusedKeywordBoxIsOutlined)
{
    PanelFixture f;
    f.screen().handleShortcut(QStringLiteral("replace"));
    f.settle();
    // The fields use the editor's active font at size 16, with the panel's hint texts.
    EXPECT_EQ(f.panel().keywordField()->config().style.fontFamily, f.editor().activeFont());
    EXPECT_EQ(f.panel().keywordField()->config().decoration.hintText, SearchPanel::keywordHint);
    EXPECT_EQ(f.panel().replacementField()->config().decoration.hintText,
              SearchPanel::replacementHint);
    EXPECT_EQ(f.panel().keywordField()->config().style.fontSize, 16.0);

    // A Menksoft document: the fields take the Menksoft font, so its codes show.
    f.editor().convertToMenksoft();
    f.settle();
    ASSERT_TRUE(f.editor().isMenksoftEncoding());
    for (MongolTextField *field : {f.panel().keywordField(), f.panel().replacementField()}) {
        EXPECT_EQ(field->config().style.fontFamily, EditorProvider::menksoftFont());
        EXPECT_EQ(field->config().decoration.hintStyle.fontFamily, EditorProvider::menksoftFont());
    }
    // A Menksoft-coded keyword finds the converted word.
    const QString converted = f.editor().text().left(f.editor().text().indexOf(u' '));
    f.type(f.keyword(), converted);
    EXPECT_EQ(f.info(), QStringLiteral("1 / 3"));

    // The picture: the keyword box outlined in the primary colour while it has the focus.
    ASSERT_TRUE(f.keyword().hasFocus());
    const QImage image = f.panel().grab().toImage();
    const QWidget *box = f.panel().keywordField()->parentWidget();
    const QColor primary = f.scheme().primary;
    // Starts at 3 × 255, the largest possible sum of differences over red, green and blue. Each
    // sampled pixel can only lower it.
    int nearest = 3 * 255; // the border pixel closest to the primary colour
    // The three leftmost columns of the keyword box, at mid-height, where its outline is drawn. A
    // sum under 60 means one of them is near the primary colour.
    for (int x = 0; x < 3; ++x) {
        const QColor drawn = image.pixelColor(box->mapTo(&f.panel(), QPoint(x, box->height() / 2)));
        nearest = std::min(nearest, std::abs(drawn.red() - primary.red())
                                        + std::abs(drawn.green() - primary.green())
                                        + std::abs(drawn.blue() - primary.blue()));
    }
    EXPECT_LT(nearest, 60);
    if (qEnvironmentVariableIsSet("QUILVANE_SAVE_PICTURES"))
        image.save(QStringLiteral("search_panel_menksoft.png"));
}

TEST(SearchPanelTest, TheCurrentMatchIsScrolledIntoViewInTheEditor)
{
    // Enough columns to scroll: the word at the start and once more at the very end.
    QString text = word + u'\n';
    // 300 short lines give enough columns that the editor must scroll to reach the last word.
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("ᠪᠢᠴᠢᠭ ᠬᠡᠯᠡ ᠤᠯᠤᠰ\n");
    text += word;
    PanelFixture f(text);
    MongolRenderEditable &render = f.editorField().renderEditable();
    // Layout is forced so that the scroll extent is known before it is checked.
    f.editorField().state().ensureLayout();
    ASSERT_GT(render.maxScrollExtent(), 0.0);
    ASSERT_EQ(render.scrollOffset(), 0.0);

    f.screen().handleShortcut(QStringLiteral("find"));
    f.settle();
    f.type(f.keyword(), word);
    EXPECT_EQ(f.info(), QStringLiteral("1 / 2"));
    EXPECT_EQ(render.scrollOffset(), 0.0);
    // The caret is kept so the test can check that stepping scrolls the view without moving the
    // selection.
    const TextSelection caret = f.editor().controller().selection();
    f.press(Qt::Key_Return);
    EXPECT_EQ(f.info(), QStringLiteral("2 / 2"));
    EXPECT_GT(render.scrollOffset(), 0.0);
    // The caret rectangle at the last character lies within [0, width], so the last match is in
    // view.
    const QRectF last = render.getLocalRectForCaret({int(text.size()) - 1});
    EXPECT_GE(last.left(), 0.0);
    EXPECT_LE(last.right(), render.size().width());
    // The caret stays where it was.
    EXPECT_EQ(f.editor().controller().selection(), caret);

    // Return wraps to the first match, and the view scrolls back to 0.
    f.press(Qt::Key_Return); // back to the first
    EXPECT_EQ(render.scrollOffset(), 0.0);
}

TEST(SearchPanelTest, ReadModeScrollsTheCurrentMatchIntoViewToo)
{
    QString text = word + u'\n';
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("ᠪᠢᠴᠢᠭ ᠬᠡᠯᠡ ᠤᠯᠤᠰ\n");
    text += word;
    PanelFixture f(text);
    // Read mode shows the text in a scroll area, whose horizontal bar is what moves here.
    f.app->settings().toggleReadMode();
    f.settle();
    QScrollBar &bar = *f.screen().verticalEditor()->scrollArea()->horizontalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    f.screen().handleShortcut(QStringLiteral("find"));
    f.settle();
    f.type(f.keyword(), word);
    EXPECT_EQ(bar.value(), 0);
    f.press(Qt::Key_Return);
    EXPECT_EQ(f.info(), QStringLiteral("2 / 2"));
    // The last match is near the end of the text, so the bar moves past half its maximum. The next
    // Return wraps it back to 0.
    EXPECT_GT(bar.value(), bar.maximum() / 2);
    f.press(Qt::Key_Return);
    EXPECT_EQ(bar.value(), 0);
}

} // namespace
} // namespace quilvane
