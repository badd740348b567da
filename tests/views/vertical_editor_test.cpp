/*
 * Tests the vertical editor view in both modes. Covered are the text style, the read-mode
 * placeholder, the match highlights, the horizontal column scrolling, input-method preedit and
 * commit, keys and undo, the caret and its blink, caret placement at soft wraps, double-click
 * selection, re-searching after edits, window shortcuts, focus on click, and the edit-mode scroll
 * bar. EditorFixture starts the app in a 1000 by 600 window. FocusedEditor also focuses the
 * editable field, and WrappedEditor fills it with short words and finds the first soft wrap. shown
 * reads the span from whichever view the current mode draws: the editable field in edit mode, or
 * the read-mode text view otherwise. pieces and highlighted flatten that span into comparable
 * pairs.
 */
#include "views/vertical_editor.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "screens/home_screen.h"
#include "services/search_service.h"
#include "vertical_text/render/mongol_render_editable.h"
#include "vertical_text/widgets/mongol_editable_text.h"
#include "vertical_text/widgets/mongol_editable_text_widget.h"
#include "vertical_text/widgets/mongol_rich_text.h"
#include "views/app_test_fakes.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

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
    // The styled text the current mode shows.
    const TextSpan &shown() const
    {
        // When there is no editable field, the read-mode text view supplies the span instead.
        if (MongolEditableTextWidget *field = view().editableText())
            return field->renderEditable().text();
        return view().textView()->text();
    }
};

// The pieces of a span tree as (text, background) pairs; a piece without background is "".
std::vector<std::pair<QString, QString>> pieces(const TextSpan &span)
{
    std::vector<std::pair<QString, QString>> result;
    // Spans with empty text are skipped, so only visible text counts; backgrounds are written in
    // HexArgb so alpha differences also show.
    if (span.text && !span.text->isEmpty()) {
        const QString background = span.style && span.style->backgroundColor
                                       ? span.style->backgroundColor->name(QColor::HexArgb)
                                       : QString();
        result.emplace_back(*span.text, background);
    }
    // Depth first: a span's own text comes before its children's, in reading order.
    for (const TextSpan &child : span.children) {
        for (auto &piece : pieces(child))
            result.push_back(std::move(piece));
    }
    return result;
}

// The highlighted pieces of the text as (text, background) pairs: in edit mode the ranges painted
// behind the text, in read mode the styled pieces with a background.
std::vector<std::pair<QString, QString>> highlighted(const EditorFixture &f)
{
    std::vector<std::pair<QString, QString>> result;
    // In edit mode highlights are offset ranges over the document text; a range {0, 2}, for
    // example, becomes the first two characters.
    if (MongolEditableTextWidget *field = f.view().editableText()) {
        const QString text = f.editor().text();
        for (const TextHighlight &h : field->renderEditable().highlights())
            result.emplace_back(text.mid(h.range.start, h.range.end - h.range.start),
                                h.color.name(QColor::HexArgb));
        return result;
    }
    // In read mode only pieces that carry a background count as highlighted.
    for (auto &piece : pieces(f.shown())) {
        if (!piece.second.isEmpty())
            result.push_back(std::move(piece));
    }
    return result;
}

TEST(VerticalEditorTest, EditorTextStyleFollowsTheCodeTheSettingsAndTheTheme)
{
    EditorFixture f;
    f.settings().setFontSize(30);
    TextStyle style = VerticalEditor::editorTextStyle(f.editor(), f.settings(), AppTheme::dark());
    // With no active font set and standard text, the family is OyunHaraTig with the listed
    // fallbacks.
    EXPECT_EQ(style.fontFamily, QStringLiteral("OyunHaraTig"));
    EXPECT_EQ(style.fontFamilyFallback,
              (QStringList{"PingFang SC", "Microsoft YaHei", "SimSun", "sans-serif"}));
    EXPECT_EQ(style.fontSize, 30);
    EXPECT_EQ(style.height, 1.5);
    EXPECT_EQ(style.color, AppTheme::editorTextColor(AppTheme::dark()));

    f.editor().setActiveFont(QStringLiteral("OyunAgulaTig"));
    f.editor().controller().setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    f.editor().convertToMenksoft();
    // A Menksoft document shows one piece in the Menksoft face in either mode, even though
    // OyunAgulaTig was made active just before.
    for (const bool readMode : {false, true}) {
        SCOPED_TRACE(readMode ? "read mode" : "edit mode");
        // The mode is toggled only when it differs, since toggleReadMode flips rather than sets.
        if (readMode != f.settings().isReadMode())
            f.settings().toggleReadMode();
        EXPECT_EQ(pieces(f.shown()).size(), 1u);
        const TextStyle shownStyle = f.shown().style.value_or(TextStyle());
        EXPECT_EQ(shownStyle.fontFamily, QStringLiteral("MenksoftHara"));
    }
    f.editor().convertToUnicode();
    // Back in standard code, the active font applies.
    EXPECT_EQ(f.shown().style.value_or(TextStyle()).fontFamily, QStringLiteral("OyunAgulaTig"));
}

TEST(VerticalEditorTest, ReadModeShowsAFadedPlaceholderForAnEmptyDocument)
{
    EditorFixture f;
    f.settings().toggleReadMode();
    ASSERT_TRUE(f.view().isReadMode());
    EXPECT_EQ(f.shown().toPlainText(), QStringLiteral("Quilvane ᠵᠠᠰᠠᠭᠤᠷ"));
    const QColor color = f.shown().style.value_or(TextStyle()).color.value_or(QColor());
    // The placeholder is faded to about 0.4 alpha; the rgb comparison below ignores alpha and
    // checks the base colour.
    EXPECT_NEAR(color.alphaF(), 0.4, 0.01);
    EXPECT_EQ(color.rgb(), AppTheme::editorTextColor(AppTheme::light()).rgb());

    f.editor().controller().setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"));
    EXPECT_EQ(f.shown().toPlainText(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"));
    // Real text uses the full theme colour; the optional comparison includes alpha.
    EXPECT_EQ(f.shown().style.value_or(TextStyle()).color,
              AppTheme::editorTextColor(AppTheme::light()));
}

TEST(VerticalEditorTest, OverlappingMatchesHighlightTheFirstOfEachGroupWithoutRepeatingText)
{
    // Colours of the current match and of the other matches, compared as HexArgb names.
    const QString current = QColor::fromRgba(0xAAFF9800).name(QColor::HexArgb);
    const QString other = QColor::fromRgba(0x66FFEB3B).name(QColor::HexArgb);
    for (const bool readMode : {false, true}) {
        SCOPED_TRACE(readMode ? "read mode" : "edit mode");
        // Each mode gets a new fixture, so the toggle of the read-mode pass does not carry over.
        EditorFixture f;
        if (readMode)
            f.settings().toggleReadMode();
        const QString text = QStringLiteral("ᠠᠠᠠ ᠪ ᠠᠠ");
        f.editor().controller().setText(text);
        f.search().show();
        // "ᠠᠠ" is found at 0, 1 (overlapping the first) and 6.
        f.search().updateKeyword(QStringLiteral("ᠠᠠ"), text);
        ASSERT_EQ(f.search().matches().size(), 3);
        // The highlighted text is still shown once, unchanged.
        EXPECT_EQ(f.shown().toPlainText(), text);
        // Matches at 0 and 1 overlap, so only the first of that group is painted (as current); the
        // one at 6 is painted in the other colour.
        const std::vector<std::pair<QString, QString>> expected{
            {QStringLiteral("ᠠᠠ"), current},
            {QStringLiteral("ᠠᠠ"), other},
        };
        EXPECT_EQ(highlighted(f), expected);
        if (qEnvironmentVariableIsSet("QUILVANE_SAVE_PICTURES")) {
            QCoreApplication::processEvents();
            f.view().grab().save(readMode ? QStringLiteral("matches_read.png")
                                          : QStringLiteral("matches_edit.png"));
        }

        // Closing the search panel removes the highlights.
        f.search().hide();
        // Hiding the search panel leaves no highlight and one plain piece.
        EXPECT_TRUE(highlighted(f).empty());
        EXPECT_EQ(pieces(f.shown()).size(), 1u);
    }
}

TEST(VerticalEditorTest, ColumnsGrowToTheRightAndScrollHorizontally)
{
    EditorFixture f;
    QString text;
    // 300 repetitions make the text long enough to overflow the 1000-pixel window.
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ");
    f.editor().controller().setText(text);
    f.settings().toggleReadMode();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(); // the layout runs from the event loop
    QScrollArea &scroll = *f.view().scrollArea();
    // Columns grow to the right, so there is no vertical bar; the horizontal bar has a positive
    // range.
    EXPECT_EQ(scroll.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GT(f.view().textView()->width(), scroll.viewport()->width());
    EXPECT_GT(scroll.horizontalScrollBar()->maximum(), 0);
    // The columns span the visible height, less the insets.
    EXPECT_GE(f.view().textView()->height(), scroll.viewport()->height() - 2 * 16 - 20);
}

// An editor in edit mode whose field has the keyboard focus.
struct FocusedEditor : EditorFixture {
    FocusedEditor()
    {
        // Activating the window first lets setFocus give the field real focus; processEvents
        // delivers the focus-in.
        screen().activateWindow();
        field().setFocus();
        QCoreApplication::processEvents();
    }

    MongolEditableTextWidget &field() const { return *view().editableText(); }

    void inputMethod(const QString &preedit, const QString &commit = {}) const
    {
        // Without a commit argument only a preedit is sent; an empty preedit with no commit takes
        // a composition back, as Escape does in one test below.
        QInputMethodEvent event(preedit, {});
        if (!commit.isNull())
            event.setCommitString(commit);
        QApplication::sendEvent(&field(), &event);
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(&field(), key, modifiers);
    }
};

TEST(VerticalEditorTest, PreeditAndCommitOfTheInputMethodReachTheEditorAsEdits)
{
    FocusedEditor f;
    ASSERT_TRUE(f.field().hasFocus());
    EXPECT_TRUE(f.field().testAttribute(Qt::WA_InputMethodEnabled));

    f.inputMethod(QStringLiteral("ᠮ"));
    // The preedit is marked as composing over [0, 1).
    EXPECT_EQ(f.editor().controller().composing(), (TextRange{0, 1}));
    // The preedit shows in place, underlined.
    bool underlined = false;
    for (const TextSpan &child : f.shown().children) {
        if (child.text == QStringLiteral("ᠮ") && child.style && child.style->underline == true)
            underlined = true;
    }
    EXPECT_TRUE(underlined);
    // A commit with an empty preedit ends the composition and becomes a real edit.
    f.inputMethod(QString(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    EXPECT_EQ(f.editor().text(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    EXPECT_FALSE(f.editor().controller().composing().isValid());
    EXPECT_TRUE(f.editor().document().isModified);
    EXPECT_TRUE(f.editor().canUndo());
    // The caret ends after the six committed characters.
    EXPECT_EQ(f.editor().controller().selection(), TextSelection::collapsed(6));

    // The field's answers let the candidate window open beside the caret.
    const QRect cursor = f.field().inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_GT(cursor.width(), 0);
    EXPECT_GT(cursor.height(), 0);
    EXPECT_TRUE(f.field().rect().intersects(cursor));

    // Typed keys are edits too, and Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y are the document's undo.
    f.key(Qt::Key_Space);
    f.inputMethod(QString(), QStringLiteral("ᠪᠢᠴᠢᠭ"));
    EXPECT_EQ(f.editor().text(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"));
    f.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.editor().text(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ "));
    EXPECT_TRUE(f.editor().canRedo());
    f.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.editor().text(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"));
    // Undo and then Ctrl+Y restore the same text as Ctrl+Shift+Z did.
    f.key(Qt::Key_Z, Qt::ControlModifier);
    f.key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.editor().text(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"));
}

TEST(VerticalEditorTest, ArrowsMoveAlongAndAcrossTheColumns)
{
    FocusedEditor f;
    f.editor().setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ\nᠪᠢᠴᠢᠭ"));
    f.editor().controller().setSelection(TextSelection::collapsed(0));
    // Down moves along the column, from offset 0 to 1; Up moves back.
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.editor().controller().selection(), TextSelection::collapsed(1));
    f.key(Qt::Key_Up);
    EXPECT_EQ(f.editor().controller().selection(), TextSelection::collapsed(0));
    f.key(Qt::Key_Right); // into the next column
    // The second line starts at offset 7 (six letters and a newline), so moving into the next
    // column lands at 7 or beyond.
    EXPECT_GE(f.editor().controller().selection().baseOffset, 7);
    EXPECT_EQ(f.editor().text(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ\nᠪᠢᠴᠢᠭ")); // nothing typed
}

TEST(VerticalEditorTest, CaretShowsOnlyForACollapsedSelectionWhileTheFieldHasFocus)
{
    FocusedEditor f;
    f.inputMethod(QString(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.view().isCaretShown());
    const QRectF caret = f.view().caretRect();
    // A bar across the column, below the last character.
    EXPECT_GT(caret.width(), caret.height());
    EXPECT_GT(caret.top(), 20);
    const QImage drawn = f.field().grab().toImage();
    // The pixel at the caret's centre has the theme's primary colour, so the caret is really
    // painted.
    EXPECT_EQ(drawn.pixel(caret.center().toPoint()), f.screen().theme().colorScheme.primary.rgb());
    if (qEnvironmentVariableIsSet("QUILVANE_SAVE_PICTURES"))
        drawn.save(QStringLiteral("editor_caret.png"));

    // Selecting a range hides the caret; collapsing the selection shows it again.
    f.editor().controller().setSelection(TextSelection{0, 3});
    EXPECT_FALSE(f.view().isCaretShown()) << "a range is selected";
    f.editor().controller().setSelection(TextSelection::collapsed(3));
    EXPECT_TRUE(f.view().isCaretShown());

    // It blinks: hidden after 530 ms, shown again after the next change.
    QTest::qWait(VerticalEditor::caretBlinkMs + 100);
    EXPECT_FALSE(f.view().isCaretShown());
    // A selection change restarts the blink with the caret shown.
    f.editor().controller().setSelection(TextSelection::collapsed(2));
    EXPECT_TRUE(f.view().isCaretShown());

    f.key(Qt::Key_Z, Qt::ControlModifier); // the caret stands where the undone text was
    EXPECT_TRUE(f.view().isCaretShown());

    f.field().clearFocus();
    EXPECT_FALSE(f.view().isCaretShown()) << "no focus";
}

TEST(VerticalEditorTest, TypingAfterUndoOrRedoGoesOnWhereTheChangeWas)
{
    FocusedEditor f;
    // The field keeps no undo history of its own, so every undo below goes through the document.
    EXPECT_FALSE(f.field().state().hasOwnHistory()) << "the document's history is the only one";
    f.editor().setText(QStringLiteral("abc def"));
    f.editor().controller().setSelection(TextSelection::collapsed(3));
    // "xy" typed at offset 3 gives "abcxy def", and one Ctrl+Z takes both letters back with the
    // caret at 3.
    QTest::keyClicks(&f.field(), QStringLiteral("xy"));
    ASSERT_EQ(f.editor().text(), QStringLiteral("abcxy def"));
    f.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.editor().text(), QStringLiteral("abc def"));
    EXPECT_EQ(f.editor().controller().selection(), TextSelection::collapsed(3));
    // The next letter goes in at 3, where the undone text was.
    QTest::keyClick(&f.field(), 'z');
    EXPECT_EQ(f.editor().text(), QStringLiteral("abcz def"));

    // Undo restores the deleted word and puts the caret after it; redo deletes it again.
    f.key(Qt::Key_Backspace);
    f.key(Qt::Key_Backspace);
    f.key(Qt::Key_Backspace);
    f.key(Qt::Key_Backspace);
    ASSERT_EQ(f.editor().text(), QStringLiteral(" def"));
    // One undo restores all four letters and puts the caret at 4, after them.
    f.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.editor().text(), QStringLiteral("abcz def"));
    EXPECT_EQ(f.editor().controller().selection(), TextSelection::collapsed(4));
    f.key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.editor().text(), QStringLiteral(" def"));
    // After redo the caret is at 0, so "q" goes in front of " def".
    QTest::keyClick(&f.field(), 'q');
    EXPECT_EQ(f.editor().text(), QStringLiteral("q def"));
}

TEST(VerticalEditorTest, UndoScrollsTheChangeIntoView)
{
    FocusedEditor f;
    QString text;
    // 400 repetitions make the text long enough for the end to be out of view.
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ");
    f.editor().setText(text);
    f.editor().controller().setSelection(TextSelection::collapsed(0));
    // Typing one letter at offset 0 gives an undoable edit at the very start.
    QTest::keyClick(&f.field(), 'a');
    f.key(Qt::Key_End, Qt::ControlModifier);
    // The wait lets scrolling finish before the offset is read.
    QTest::qWait(200);
    MongolRenderEditable &render = f.field().renderEditable();
    ASSERT_GT(render.scrollOffset(), 0.0) << "the end of the text is shown";
    // Undo scrolls back to offset 0, where the change was.
    f.key(Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(200);
    EXPECT_EQ(render.scrollOffset(), 0.0) << "the start, where the undone letter was, is shown";
}

TEST(VerticalEditorTest, APreeditIsNoEditAndEscapeLeavesTheDocumentAsItWas)
{
    FocusedEditor f;
    const QString path = f.writeFile(QStringLiteral("a.txt"), "abc");
    // Opening a file leaves the document unmodified, with a known title.
    ASSERT_TRUE(f.editor().openFilePath(path));
    f.field().setFocus();
    f.editor().controller().setSelection(TextSelection::collapsed(3));
    const QString title = f.editor().displayTitle();
    // The preedit shows in the controller's text but not in the document: the character count
    // stays 3, there is no undo step and the title is unchanged.
    f.inputMethod(QStringLiteral("ᠮᠣ"));
    EXPECT_EQ(f.editor().controller().text(), QStringLiteral("abcᠮᠣ")) << "shown in place";
    EXPECT_EQ(f.editor().displayTitle(), title);
    EXPECT_EQ(f.editor().textStats().characterCount, 3);
    EXPECT_FALSE(f.editor().canUndo());
    // An empty preedit removes the shown text, leaving the document as opened.
    f.inputMethod(QString()); // Escape: the input method takes its preedit back
    EXPECT_EQ(f.editor().text(), QStringLiteral("abc"));
    EXPECT_FALSE(f.editor().document().isModified);
    EXPECT_FALSE(f.editor().canUndo());
    EXPECT_EQ(f.editor().displayTitle(), title);
}

TEST(VerticalEditorTest, AClickWhileComposingCommitsThePreeditWhereItStands)
{
    FocusedEditor f;
    f.editor().setText(QStringLiteral("abc def"));
    f.editor().controller().setSelection(TextSelection::collapsed(3));
    f.inputMethod(QStringLiteral("ᠮ"));
    ASSERT_EQ(f.editor().controller().text(), QStringLiteral("abcᠮ def"));
    QCoreApplication::processEvents();
    // Offset 8 is the end of "abcᠮ def", so the click lands after the preedit.
    const QRectF end =
        f.field().renderEditable().getLocalRectForCaret({8, TextAffinity::downstream});
    QTest::mouseClick(&f.field(), Qt::LeftButton, Qt::NoModifier, end.center().toPoint());
    const TextSelection clicked = f.editor().controller().selection();
    ASSERT_TRUE(clicked.isCollapsed());
    ASSERT_GT(clicked.baseOffset, 4) << "the click put the caret after the preedit";
    // The click ends the composition but keeps the preedit as real text.
    EXPECT_FALSE(f.editor().controller().composing().isValid()) << "the composition ended";
    EXPECT_EQ(f.editor().text(), QStringLiteral("abcᠮ def"));

    // The next input goes where the caret now is; the caret does not jump back.
    f.inputMethod(QString(), QStringLiteral("X"));
    // The expected text is built from the clicked offset, so this holds wherever the click put the
    // caret.
    QString expected = QStringLiteral("abcᠮ def");
    expected.insert(clicked.baseOffset, QLatin1Char('X'));
    EXPECT_EQ(f.editor().text(), expected);
    EXPECT_EQ(f.editor().controller().selection(),
              TextSelection::collapsed(clicked.baseOffset + 1));
}

TEST(VerticalEditorTest, CharactersTypedWithCtrlAndAltOrAFormatCharacterWithCtrlAreText)
{
    FocusedEditor f;
    // Ctrl+Alt with a character, and Ctrl+Shift with a zero-width joiner, both type their
    // character.
    QTest::keyClick(&f.field(), '@', Qt::ControlModifier | Qt::AltModifier); // AltGr on Windows
    QTest::sendKeyEvent(QTest::Click, &f.field(), Qt::Key_unknown, QString(QChar(0x200D)),
                        Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.editor().text(), QStringLiteral("@\u200D"));
    // Ctrl with a plain letter is a shortcut and types nothing.
    QTest::keyClick(&f.field(), 'b', Qt::ControlModifier); // a shortcut, not text
    EXPECT_EQ(f.editor().text(), QStringLiteral("@\u200D"));
}

// A text of many short words, so the columns wrap softly, and the offset of its first soft wrap:
// there the end of one column (upstream) and the start of the next (downstream) differ.
struct SoftWrap {
    // -1 means no soft wrap was found.
    int offset = -1;
    QRectF upstream;
    QRectF downstream;
};

SoftWrap firstSoftWrap(MongolRenderEditable &render, int length)
{
    // At a soft wrap the upstream caret stands at the end of one column and the downstream caret
    // at the start of the next; elsewhere both rects are equal. The first offset where they differ
    // is taken, and offset 0 is skipped.
    for (int offset = 1; offset < length; ++offset) {
        const QRectF up = render.getLocalRectForCaret({offset, TextAffinity::upstream});
        const QRectF down = render.getLocalRectForCaret({offset, TextAffinity::downstream});
        if (up != down)
            return {offset, up, down};
    }
    return {};
}

// An editor showing many short words in wrapped columns.
struct WrappedEditor : FocusedEditor {
    WrappedEditor()
    {
        // 40 seven-character words, enough to wrap at least once.
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("ᠮᠣᠩᠭᠣᠯ ");
        editor().setText(text);
        // The layout runs before caret rects are asked for.
        QCoreApplication::processEvents();
        wrap = firstSoftWrap(field().renderEditable(), int(text.size()));
    }
    QString text;
    SoftWrap wrap;
};

TEST(VerticalEditorTest, TheCaretAtASoftWrapStandsInTheColumnItsAffinityNames)
{
    WrappedEditor f;
    const SoftWrap &wrap = f.wrap;
    ASSERT_GE(wrap.offset, 0) << "the text wraps";

    // Upstream affinity puts the caret at the end of the first column, and the input-method query
    // reports the same rect.
    f.editor().controller().setSelection(
        TextSelection::collapsed(wrap.offset, TextAffinity::upstream));
    ASSERT_TRUE(f.view().isCaretShown());
    EXPECT_EQ(f.view().caretRect(), wrap.upstream);
    EXPECT_EQ(f.field().inputMethodQuery(Qt::ImCursorRectangle).toRectF(), wrap.upstream);

    // With no affinity given, the caret takes the downstream rect at the start of the next column.
    f.editor().controller().setSelection(TextSelection::collapsed(wrap.offset));
    EXPECT_EQ(f.view().caretRect(), wrap.downstream);
    EXPECT_EQ(f.field().inputMethodQuery(Qt::ImCursorRectangle).toRectF(), wrap.downstream);
}

TEST(VerticalEditorTest, ADoubleClickBelowAColumnsLastWordSelectsThatWord)
{
    WrappedEditor f;
    const QString &text = f.text;
    const SoftWrap &wrap = f.wrap;
    // At least 7 means the first column holds at least one whole word and its space.
    ASSERT_GE(wrap.offset, 7);
    // Below the end of the first column, still inside the field.
    const QPoint below(int(wrap.upstream.center().x()),
                       std::min(int(wrap.upstream.bottom()) + 6, f.field().height() - 2));
    QTest::mouseClick(&f.field(), Qt::LeftButton, Qt::NoModifier, below);
    QTest::mouseDClick(&f.field(), Qt::LeftButton, Qt::NoModifier, below);
    const TextSelection selected = f.editor().controller().selection();
    // The selected word ends by the wrap offset, so it lies in the first column.
    EXPECT_LE(selected.end(), wrap.offset) << "a word of the first column";
    EXPECT_EQ(text.mid(selected.start(), selected.end() - selected.start()),
              QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
}

TEST(VerticalEditorTest, TheMatchesFollowEditsAndASearchOnceTypingPauses)
{
    FocusedEditor f;
    f.editor().setText(QStringLiteral("ab cd ab cd"));
    f.search().show();
    // "ab" is found at 0 and 6.
    f.search().updateKeyword(QStringLiteral("ab"), f.editor().text());
    ASSERT_EQ(f.search().matches().size(), 2);
    f.editor().controller().setSelection(TextSelection::collapsed(0));
    // Typing "ab " at 0 shifts the text by 3.
    QTest::keyClicks(&f.field(), QStringLiteral("ab "));
    ASSERT_EQ(f.editor().text(), QStringLiteral("ab ab cd ab cd"));
    // At once: the old matches moved with the text, so each highlight still lies on "ab".
    for (const SearchMatch &match : f.search().matches())
        EXPECT_EQ(f.editor().text().mid(match.start, match.length()), QStringLiteral("ab"));
    // After the pause a fresh search finds all three, equal to what findAll gives, and reports "2
    // / 3".
    QTest::qWait(VerticalEditor::researchDelayMs + 200);
    EXPECT_EQ(f.search().matches(),
              SearchService::findAll(f.editor().text(), QStringLiteral("ab"), false));
    EXPECT_EQ(f.search().matchInfo(), QStringLiteral("2 / 3"));

    // Undoing a replace-all brings the matches back.
    f.search().updateReplacement(QStringLiteral("xy"));
    const std::optional<ReplaceResult> replaced = f.search().replaceAllMatches(f.editor().text());
    ASSERT_TRUE(replaced);
    // The replaced text is set directly, and after the pause nothing matches.
    f.editor().setText(replaced->text);
    QTest::qWait(VerticalEditor::researchDelayMs + 200);
    EXPECT_EQ(f.search().matchInfo(), QStringLiteral("无结果"));
    // Undoing the replace-all brings back the text, and the next search finds three matches again.
    f.key(Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(VerticalEditor::researchDelayMs + 200);
    EXPECT_EQ(f.search().matches().size(), 3);
}

// The message handler is a plain function, so it collects messages in a global list.
QStringList capturedWarnings;

void captureWarning(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedWarnings.append(message);
}

TEST(VerticalEditorTest, WindowShortcutsStillWorkWhileTheFieldHasFocus)
{
    FocusedEditor f;
    capturedWarnings.clear();
    // The previous handler is kept and restored once the keys have been sent.
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    const QString path = f.writeFile(QStringLiteral("a.txt"), "abc");
    ASSERT_TRUE(f.editor().openFilePath(path));
    f.field().setFocus();
    f.editor().controller().setSelection(TextSelection::collapsed(3));
    f.inputMethod(QString(), QStringLiteral("ᠮ"));
    // Ctrl+S saves while the field has focus: the document is unmodified and the file holds the
    // committed letter.
    f.key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(f.editor().document().isModified);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("abcᠮ"));

    // Ctrl with a key of a Mongolian layout types nothing.
    QKeyEvent mongolian(QEvent::KeyPress, 0x1830, Qt::ControlModifier, 39, 0x1830, 0,
                        QStringLiteral("ᠰ"));
    // A key event from a non-Latin layout carrying Ctrl must not type its text.
    QApplication::sendEvent(&f.field(), &mongolian);
    EXPECT_EQ(f.editor().text(), QStringLiteral("abcᠮ"));

    f.key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(f.search().isVisible());
    f.key(Qt::Key_Z, Qt::ControlModifier);
    qInstallMessageHandler(previous);
    // Every key has one owner: no shortcut is reported ambiguous.
    for (const QString &message : capturedWarnings)
        EXPECT_FALSE(message.contains(QLatin1String("mbiguous"))) << message.toStdString();
}

TEST(VerticalEditorTest, AClickBesideTheTextGivesTheFieldTheFocus)
{
    FocusedEditor f;
    f.field().clearFocus();
    ASSERT_FALSE(f.field().hasFocus());
    // A click at (5, 5) of the view, outside the text, gives the field both widget focus and the
    // focus of its own state.
    QTest::mouseClick(&f.view(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(f.field().hasFocus());
    EXPECT_TRUE(f.field().state().hasFocus());
}

} // namespace
} // namespace quilvane

namespace quilvane {
namespace {

TEST(VerticalEditorScrollBarTest, EditModeHasAScrollBarThatFollowsAndMovesTheColumns)
{
    AppFixture f;
    // showAt returns false when the window cannot be shown at that size.
    ASSERT_TRUE(f.showAt(800, 400));
    QuilvaneApp &app = *f.app;
    HomeScreen &screen = app.homeScreen();
    QStringList lines;
    // 200 numbered lines give more columns than 800 pixels can show.
    for (int i = 0; i < 200; ++i)
        lines.append(QStringLiteral("ᠮᠣᠩᠭᠣᠯ %1").arg(i));
    app.editor().controller().setText(lines.join(u'\n'));
    QTest::qWait(50);
    VerticalEditor &editor = *screen.verticalEditor();
    QScrollBar *bar = editor.editScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0);
    // Moving the bar scrolls the field; the field's scroll moves the bar.
    bar->setValue(bar->maximum() / 2);
    EXPECT_NEAR(editor.editableText()->renderEditable().scrollOffset(), bar->maximum() / 2, 1.0);
    // Scrolling far before the start is clamped at 0, and the bar follows.
    editor.editableText()->state().scrollBy(-1e9);
    EXPECT_EQ(bar->value(), 0);
    // Read mode has its own scroll area and no edit bar.
    app.settings().toggleReadMode();
    // In read mode the edit bar no longer exists and its accessor returns null.
    EXPECT_EQ(editor.editScrollBar(), nullptr);
}

} // namespace
} // namespace quilvane
