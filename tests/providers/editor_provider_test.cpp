/*
 * Drives EditorProvider through its text controller, file service and share facility, using fake
 * dialogs and a fake share target. The tests check the text, undo history, modified flag, title,
 * encoding, Menksoft flag, statistics and change notifications. Each fixture owns a scratch
 * folder, the fakes, a FileService built on the dialogs and an EditorProvider built on both, and a
 * QSignalSpy counts changed signals from construction on, so tests clear it before the step they
 * measure. File tests write bytes, open them by path or through the fake dialog, and read saved
 * bytes back; failures arrive as FileReport values on fileReport.
 */
#include "providers/editor_provider.h"
#include "services/search_service.h"

#include "code_conversion/menksoft/menksoft_to_unicode.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"
#include "providers/highlight_text_editing_controller.h"
#include "services/file_service.h"
#include "services/file_service_fakes.h"
#include "services/native_file_io.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#endif

namespace quilvane {
namespace {

using testing::FakeFileDialogs;
using testing::FakeShareFacility;
using testing::LogCapture;
using testing::readBytes;
using testing::writeBytes;

class EditorProviderTest : public ::testing::Test {
protected:
    // Names are joined to the scratch folder, so each test's files go away with it.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // What the hidden input does for a keystroke: new text with the caret after it.
    void type(const QString &text)
    {
        // setValue replaces the whole text at once, with a collapsed caret at its end and an empty
        // composing range. So each call is one complete text change, not a typed letter.
        m_editor.controller().setValue(
            {text, TextSelection::collapsed(int(text.size())), TextRange::empty()});
    }

    // A letter typed at the caret, as the field announces it.
    void typeLetter(const QString &letter)
    {
        TextEditingController &controller = m_editor.controller();
        // The letter goes in at the base of the current selection, so tests place the caret before
        // calling this.
        const int caret = controller.selection().baseOffset;
        // A zero-length insertion marked as typing. Letters like this at an advancing caret may
        // merge into one undo step.
        controller.applyEdit(
            {caret, 0, letter, {}, TextSelection::collapsed(caret + 1), EditKind::typing});
    }

    void typeCharacters(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i) {
            // Letters cycle from a to z, and each call of type adds one character, so count calls
            // give count steps.
            text.append(QChar(u'a' + i % 26));
            type(text);
        }
    }

    int undoAll()
    {
        int steps = 0;
        // Undoes until the history runs out and returns how many steps that took, so callers can
        // compare it with the number of steps they expect to be kept.
        while (m_editor.canUndo()) {
            m_editor.undo();
            ++steps;
        }
        return steps;
    }

    // Members are built in declaration order. FileService needs the dialogs, EditorProvider needs
    // both services and the spy needs the provider, so reordering these lines would use objects
    // before they exist.
    QTemporaryDir m_dir = testing::makeScratchDir();
    FakeFileDialogs m_dialogs;
    FakeShareFacility m_share;
    FileService m_fileService{m_dialogs};
    EditorProvider m_editor{m_fileService, m_share};
    QSignalSpy m_changed{&m_editor, &EditorProvider::changed};
};

TEST_F(EditorProviderTest, StartsWithAnEmptyUntitledDocument)
{
    EXPECT_EQ(m_editor.text(), QString());
    // The untitled name stands alone while unmodified; after an edit a " *" is appended, as the
    // next test shows.
    EXPECT_EQ(m_editor.displayTitle(), u"未命名文档"_qs);
    EXPECT_FALSE(m_editor.document().isModified);
    EXPECT_FALSE(m_editor.canUndo());
    EXPECT_FALSE(m_editor.canRedo());
    EXPECT_FALSE(m_editor.isMenksoftEncoding());
    EXPECT_EQ(m_editor.activeFont(), u"OyunHaraTig"_qs);
}

TEST_F(EditorProviderTest, EveryTextChangeIsOneUndoStepAndNotifiesOnce)
{
    type(u"a"_qs);
    type(u"ab"_qs);
    EXPECT_EQ(m_changed.count(), 2);
    EXPECT_EQ(m_editor.document().content, u"ab"_qs);
    EXPECT_EQ(m_editor.displayTitle(), u"未命名文档 *"_qs);

    m_editor.undo();
    EXPECT_EQ(m_editor.text(), u"a"_qs);
    // Undo puts the caret where the undone change was: in "a", at 1.
    EXPECT_EQ(m_editor.controller().selection(), TextSelection::collapsed(1))
        << "the caret stands where the undone letter was";
    m_editor.undo();
    EXPECT_EQ(m_editor.text(), QString());
    EXPECT_TRUE(m_editor.document().isModified) << "undoing to the start still counts as edited";
    m_editor.redo();
    m_editor.redo();
    EXPECT_EQ(m_editor.text(), u"ab"_qs);
    EXPECT_EQ(m_editor.document().content, u"ab"_qs);
    // Two edits, two undos and two redos give six notifications.
    EXPECT_EQ(m_changed.count(), 6);

    // At either end of the history nothing happens.
    m_editor.redo();
    EXPECT_EQ(m_changed.count(), 6);
}

TEST_F(EditorProviderTest, TypedLettersOfAWordAreOneStepUntilTheCaretMoves)
{
    TextEditingController &controller = m_editor.controller();
    controller.setSelection(TextSelection::collapsed(0));
    typeLetter("a");
    typeLetter("b");
    // Moving the caret ends the run of typed letters. So "ab" is one step and "c" another, and two
    // undos reach the empty text.
    controller.setSelection(TextSelection::collapsed(1)); // a click between the letters
    typeLetter("c");
    ASSERT_EQ(m_editor.text(), u"acb"_qs);
    EXPECT_EQ(undoAll(), 2);
    EXPECT_EQ(m_editor.text(), QString());
}

// A save ends the step being typed: undo after more typing comes back to the saved text.
TEST_F(EditorProviderTest, TypingAfterASaveIsAStepOfItsOwn)
{
    // The empty file gives the document a path, so save writes in place without a dialog.
    writeBytes(path("a.txt"), "");
    ASSERT_TRUE(m_editor.openFilePath(path("a.txt")));
    TextEditingController &controller = m_editor.controller();
    controller.setSelection(TextSelection::collapsed(0));
    typeLetter("a");
    typeLetter("b");
    ASSERT_TRUE(m_editor.save());
    typeLetter("c");
    m_editor.undo();
    EXPECT_EQ(m_editor.text(), u"ab"_qs);
}

TEST_F(EditorProviderTest, APreeditIsNoEditOfTheDocumentUntilItIsCommitted)
{
    writeBytes(path("a.txt"), "ab");
    ASSERT_TRUE(m_editor.openFilePath(path("a.txt")));
    m_changed.clear();
    TextEditingController &controller = m_editor.controller();
    // The third field is the composing range. Units 1–3 are an uncommitted preedit, so the
    // content, statistics, undo history and notifications all ignore them.
    controller.setValue({u"aᠮᠣb"_qs, TextSelection::collapsed(3), TextRange{1, 3}});
    EXPECT_EQ(m_editor.document().content, u"ab"_qs);
    EXPECT_FALSE(m_editor.document().isModified);
    EXPECT_FALSE(m_editor.canUndo());
    EXPECT_EQ(m_editor.textStats().characterCount, 2);
    EXPECT_EQ(m_changed.count(), 0);

    // Escape: the preedit goes, and the document is as it was.
    controller.setValue({u"ab"_qs, TextSelection::collapsed(1), TextRange::empty()});
    EXPECT_FALSE(m_editor.document().isModified);
    EXPECT_FALSE(m_editor.canUndo());
    EXPECT_EQ(m_changed.count(), 0);

    // A commit is one typing edit.
    controller.setValue({u"aᠮb"_qs, TextSelection::collapsed(2), TextRange{1, 2}});
    // An empty composing range commits the letters, giving 5 characters. One undo then returns to
    // "ab", so the preedit states in between left no steps.
    controller.setValue({u"aᠮᠣᠩb"_qs, TextSelection::collapsed(4), TextRange::empty()});
    EXPECT_EQ(m_editor.document().content, u"aᠮᠣᠩb"_qs);
    EXPECT_TRUE(m_editor.document().isModified);
    EXPECT_EQ(m_editor.textStats().characterCount, 5);
    m_editor.undo();
    EXPECT_EQ(m_editor.text(), u"ab"_qs);
}

TEST_F(EditorProviderTest, UndoReachesAtMostTheHundredLatestTexts)
{
    // 101 calls make 101 steps. With room for 100, the first step, from the empty text to "a", is
    // dropped.
    typeCharacters(101);
    EXPECT_EQ(undoAll(), 100);
    EXPECT_EQ(m_editor.text(), u"a"_qs) << "the empty text before the first key is gone";

    int redone = 0;
    for (; m_editor.canRedo(); ++redone)
        m_editor.redo();
    EXPECT_EQ(redone, 100);
    // Redoing every kept step restores all 101 letters.
    EXPECT_EQ(m_editor.text().size(), 101);
}

TEST_F(EditorProviderTest, ANewEditAfterUndoEmptiesRedo)
{
    type(u"a"_qs);
    type(u"ab"_qs);
    m_editor.undo();
    // Replacing the text while "ab" waits to be redone drops that redo step.
    type(u"ac"_qs);
    EXPECT_FALSE(m_editor.canRedo());
    m_editor.undo();
    EXPECT_EQ(m_editor.text(), u"a"_qs);
}

TEST_F(EditorProviderTest, ChangesBesideTheTextRecordNothing)
{
    type(u"abc"_qs);
    m_changed.clear();
    HighlightTextEditingController &controller = m_editor.controller();
    // A selection change, a value with the same text but a new caret and composing range, and new
    // search matches are not text changes. None of them notifies or records a step.
    controller.setSelection({0, 2});
    controller.setValue({u"abc"_qs, TextSelection::collapsed(1), TextRange{0, 3}});
    controller.updateMatches({SearchMatch{0, 1}}, 0);
    EXPECT_EQ(m_changed.count(), 0);
    m_editor.undo();
    EXPECT_EQ(m_editor.text(), QString()) << "only one step was recorded";
}

TEST_F(EditorProviderTest, SetTextIsOneStepAndKeepsTheCaretWithinTheText)
{
    // Each case gives a selection before setText and the caret expected after it. A collapsed
    // caret is clamped to the new length (10 becomes 4 for "abcd"), a range keeps its base offset
    // (7), no selection gives 0, and an empty text gives 0.
    const struct {
        const char *name;
        TextSelection before;
        QString newText;
        int caret;
    } cases[] = {
        {"beyond the new end", TextSelection::collapsed(10), u"abcd"_qs, 4},
        {"inside the new text", TextSelection::collapsed(2), u"abcd"_qs, 2},
        {"base of a range", TextSelection{7, 3}, u"0123456789"_qs, 7},
        {"no caret", TextSelection::invalid(), u"abcd"_qs, 0},
        {"empty new text", TextSelection::collapsed(5), QString(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        type(u"0123456789"_qs);
        m_editor.controller().setSelection(c.before);
        m_editor.undo(); // leaves something to redo, which setText must drop
        m_editor.redo();
        // The selection is set again because undo and redo move the caret.
        m_editor.controller().setSelection(c.before);
        m_changed.clear();

        m_editor.setText(c.newText);
        EXPECT_EQ(m_changed.count(), 1);
        EXPECT_EQ(m_editor.controller().selection(), TextSelection::collapsed(c.caret));
        EXPECT_EQ(m_editor.document().content, c.newText);
        EXPECT_FALSE(m_editor.canRedo());
        m_editor.undo();
        EXPECT_EQ(m_editor.text(), u"0123456789"_qs);
        // newDocument clears the text and the history, so every case starts alike.
        m_editor.newDocument();
    }
}

TEST_F(EditorProviderTest, MenksoftTestLooksForAnyCodeInTheRange)
{
    // These cases mark the bounds of the range containsMenksoft looks for. U+E000 and U+E7FF
    // count, U+DFFF and U+E800 do not, and one code anywhere in the text is enough.
    const struct {
        QString text;
        bool menksoft;
    } cases[] = {
        {QString(), false},
        {u"\u1820\u1821 abc"_qs, false},
        {u"a"_qs + QChar(char16_t(0xDFFF)), false}, // last code unit below the range
        {u"a\uE000"_qs, true},
        {u"\uE7FFa"_qs, true},
        {u"\uE800"_qs, false},
        {u"\u1820\uE26C\u1820"_qs, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(EditorProvider::containsMenksoft(c.text), c.menksoft);
    }

    type(u"\uE26C"_qs);
    EXPECT_TRUE(m_editor.isMenksoftEncoding());
    m_editor.undo();
    // Undo works out the flag again for the restored text.
    EXPECT_FALSE(m_editor.isMenksoftEncoding());
    m_editor.setText(u"\uE26C"_qs);
    EXPECT_TRUE(m_editor.isMenksoftEncoding());
}

TEST_F(EditorProviderTest, MenksoftFlagFollowsWhatEachEditTakesOutAndPutsIn)
{
    // Each edit replaces the controller's text; the flag must be that of the whole new text.
    const struct {
        const char *name;
        QString after;
    } edits[] = {
        {"plain letters", u"\u1820\u1821"_qs},
        {"a code typed", u"\u1820\uE26C\u1821"_qs},
        {"a second code", u"\u1820\uE26C\u1821\uE26D"_qs},
        {"one of two codes deleted", u"\u1820\uE26C\u1821"_qs},
        {"a letter typed after it", u"\u1820\uE26C\u1821\u1822"_qs},
        {"the last code deleted", u"\u1820\u1821\u1822"_qs},
        {"a code replaced by a letter", u"\u1820\u1821\u1822"_qs},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        // Each step replaces the whole text and is checked against containsMenksoft of that text.
        // So the flag must drop when the last code goes, not only rise when a code comes in.
        m_editor.controller().setText(edit.after);
        EXPECT_EQ(m_editor.isMenksoftEncoding(), EditorProvider::containsMenksoft(edit.after));
    }
}

TEST_F(EditorProviderTest, TextStatsFollowEveryChangeOfTheText)
{
    const auto expectStatsOfText = [this] {
        // The provider's statistics must equal a fresh count of the current text after each kind
        // of change: open, controller edits, undo, redo, setText and newDocument.
        EXPECT_EQ(m_editor.textStats(), SearchService::getTextStats(m_editor.text()));
    };
    writeBytes(path("s.txt"), "\xE1\xA0\xA0 \xE1\xA0\xA1\n"); // two words on a line
    ASSERT_TRUE(m_editor.openFilePath(path("s.txt")));
    expectStatsOfText();
    // The texts take out a space, then a line break, then leave a letter between spaces, then
    // nothing, so both the word and the line counts change.
    for (const QString &after : {u"\u1820 \u1821\n\u1822"_qs, u"\u1820\u1821\n\u1822"_qs,
                                 u"\u1820\u1821"_qs, u" \u1820 "_qs, QString()}) {
        SCOPED_TRACE(after.toStdString());
        m_editor.controller().setText(after);
        expectStatsOfText();
    }
    m_editor.undo();
    expectStatsOfText();
    m_editor.redo();
    expectStatsOfText();
    m_editor.setText(u"\u1820 \u1821 \u1822"_qs);
    expectStatsOfText();
    // Three letters separated by spaces count as three words.
    EXPECT_EQ(m_editor.textStats().wordCount, 3);
    m_editor.newDocument();
    expectStatsOfText();
}

TEST_F(EditorProviderTest, NewDocumentClearsEverything)
{
    writeBytes(path("m.txt"), "\xEE\x89\xAC"); // U+E26C
    ASSERT_TRUE(m_editor.openFilePath(path("m.txt")));
    // After the open, the typing and the undo, there is both a Menksoft flag and a redo step for
    // newDocument to clear.
    type(u"\uE26C\uE26C"_qs);
    m_editor.undo();
    m_changed.clear();

    m_editor.newDocument();
    // Resetting the document notifies exactly once.
    EXPECT_EQ(m_changed.count(), 1);
    EXPECT_EQ(m_editor.text(), QString());
    EXPECT_FALSE(m_editor.isMenksoftEncoding());
    EXPECT_FALSE(m_editor.canUndo());
    EXPECT_FALSE(m_editor.canRedo());
    EXPECT_EQ(m_editor.displayTitle(), u"未命名文档"_qs);
    type(u"x"_qs);
    m_editor.undo();
    EXPECT_EQ(m_editor.text(), QString()) << "the old document is not reachable by undo";
}

TEST_F(EditorProviderTest, OpeningReplacesTheDocumentWithoutRecordingAnEdit)
{
    // A UTF-16 little-endian byte order mark followed by two two-byte units. The explicit length 6
    // is needed because the literal holds NUL bytes.
    writeBytes(path("a.txt"), QByteArray("\xFF\xFE"
                                         "h\0i\0",
                                         6));
    type(u"draft"_qs);
    m_changed.clear();

    m_dialogs.willChoose(path("a.txt"));
    // Opening replaces the draft with one notification and leaves no undo step, so the draft
    // cannot be reached again.
    ASSERT_TRUE(m_editor.openFile());
    EXPECT_EQ(m_changed.count(), 1);
    EXPECT_EQ(m_editor.text(), u"hi"_qs);
    EXPECT_EQ(m_editor.document().filePath, path("a.txt"));
    EXPECT_EQ(m_editor.document().encoding, u"UTF-16 LE"_qs);
    EXPECT_EQ(m_editor.displayTitle(), u"a.txt"_qs);
    EXPECT_FALSE(m_editor.canUndo());

    type(u"hi!"_qs);
    EXPECT_EQ(m_editor.displayTitle(), u"a.txt *"_qs);
    // The opened text is where the history starts, so the first undo returns to it.
    m_editor.undo();
    EXPECT_EQ(m_editor.text(), u"hi"_qs);
}

TEST_F(EditorProviderTest, AFailedOpenLeavesTheDocumentAsItWasAndSaysWhy)
{
    // A folder with a text file's name makes opening fail with notRegularFile.
    QDir(m_dir.path()).mkdir(u"folder.txt"_qs);
    type(u"draft"_qs);
    const Document before = m_editor.document();
    m_changed.clear();
    LogCapture log;
    QSignalSpy reports(&m_editor, &EditorProvider::fileReport);

    // Cancelling returns false without a report.
    m_dialogs.willCancel();
    EXPECT_FALSE(m_editor.openFile());
    EXPECT_EQ(reports.count(), 0) << "a cancelled dialog is no failure";
    m_dialogs.willChoose(path("folder.txt"));
    EXPECT_FALSE(m_editor.openFile());
    EXPECT_FALSE(m_editor.openFilePath(path("folder.txt")));
    EXPECT_FALSE(m_editor.openFilePath(path("missing.txt")));
    // Detail is cleared from each report before comparing, so only the kind, path and cause must
    // match.
    const auto failure = [](const QString &file, FileFailure cause) {
        return FileReport::failure(FileReport::Kind::openFailed, file, {cause, {}});
    };
    const std::vector<FileReport> expected{failure(path("folder.txt"), FileFailure::notRegularFile),
                                           failure(path("folder.txt"), FileFailure::notRegularFile),
                                           failure(path("missing.txt"), FileFailure::notFound)};
    ASSERT_EQ(reports.count(), int(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        FileReport report = reports.at(int(i)).at(0).value<FileReport>();
        report.error.detail.clear();
        EXPECT_EQ(report, expected[i]) << i;
    }

    // No failed open notifies. The draft keeps its text, path, modified flag and history.
    EXPECT_EQ(m_changed.count(), 0);
    EXPECT_EQ(m_editor.text(), u"draft"_qs);
    EXPECT_EQ(m_editor.document().filePath, before.filePath);
    EXPECT_TRUE(m_editor.document().isModified);
    EXPECT_TRUE(m_editor.canUndo());
}

#ifdef Q_OS_UNIX
TEST_F(EditorProviderTest, RunningOutOfMemoryInOpenIsReportedNotAnAbort)
{
    // 200 MB of NUL bytes (sparse) become 400 MB of text; the child process may not have that.
    const QString file = path("zeros.txt");
    QFile zeros(file);
    ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
    // 200 << 20 is 209,715,200 bytes.
    ASSERT_TRUE(zeros.resize(200 << 20));
    zeros.close();
    // The open runs in a forked child, so the address-space limit and any failed allocation stay
    // out of the test process. The child reports only through its exit code.
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        std::ifstream status("/proc/self/statm");
        unsigned long pages = 0;
        status >> pages;
        // The limit is the child's current size plus 300 MiB. The current size is the first field
        // of statm, a count of pages, times the page size. That is less than the 400 MB of text
        // the file becomes, so opening has to hit the limit.
        limit.rlim_cur = rlim_t(pages) * ::sysconf(_SC_PAGESIZE) + (300u << 20);
        ::setrlimit(RLIMIT_AS, &limit);
        FileReport report;
        QObject::connect(&m_editor, &EditorProvider::fileReport,
                         [&report](const FileReport &r) { report = r; });
        const bool opened = m_editor.openFilePath(file);
        ::_exit(!opened && report.error.failure == FileFailure::outOfMemory ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, for example by an abort, is caught here and not read as an exit
    // status.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

TEST_F(EditorProviderTest, SavingAnOpenedFileKeepsItsEncodingAndTheHistory)
{
    writeBytes(path("a.txt"), "\xEF\xBB\xBF"
                              "old\r\n");
    ASSERT_TRUE(m_editor.openFilePath(path("a.txt")));
    // The typed lines end in "\n", but the saved bytes have "\r\n", the ending the file was opened
    // with, and the byte order mark is kept.
    type(u"old\r\nnew\n"_qs);
    m_changed.clear();

    ASSERT_TRUE(m_editor.save());
    EXPECT_EQ(m_changed.count(), 1);
    // A document with a path saves in place without asking the dialog.
    EXPECT_TRUE(m_dialogs.saveRequests.empty());
    EXPECT_EQ(readBytes(path("a.txt")), "\xEF\xBB\xBF"
                                        "old\r\nnew\r\n");
    EXPECT_EQ(m_editor.displayTitle(), u"a.txt"_qs);
    EXPECT_EQ(m_editor.document().encoding, u"UTF-8 (BOM)"_qs);
    // Saving leaves the history in place.
    EXPECT_TRUE(m_editor.canUndo());
}

TEST_F(EditorProviderTest, EachEncodingIsSavedBackAsItWasAndTheMenuChangesIt)
{
    // Each case opens some bytes and saves them with no edit, and they must come back byte for
    // byte. Then it types and checks how the new character is written.
    const struct {
        const char *name;
        QByteArray bytes;
        QString typed;
        QByteArray saved;
    } cases[] = {
        {"utf16 le",
         QByteArray("\xFF\xFE"
                    "a\0",
                    4),
         u"a\u1820"_qs,
         QByteArray("\xFF\xFE"
                    "a\0\x20\x18",
                    6)},
        {"utf16 be", QByteArray("\xFE\xFF\0a", 4), u"a\u1820"_qs,
         QByteArray("\xFE\xFF\0a\x18\x20", 6)},
        {"latin1", "caf\xE9", u"caf\u00E9!"_qs, "caf\xE9!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path("a.txt"), c.bytes);
        ASSERT_TRUE(m_editor.openFilePath(path("a.txt")));
        ASSERT_TRUE(m_editor.save());
        EXPECT_EQ(readBytes(path("a.txt")), c.bytes) << "unchanged, byte for byte";
        type(c.typed);
        ASSERT_TRUE(m_editor.save());
        EXPECT_EQ(readBytes(path("a.txt")), c.saved);
    }
    // After the loop the document is the Latin-1 case. Choosing UTF-8 marks it modified, so the
    // next save rewrites it and é becomes two bytes.
    m_editor.setSaveEncoding(u"UTF-8"_qs);
    EXPECT_TRUE(m_editor.document().isModified);
    ASSERT_TRUE(m_editor.save());
    EXPECT_EQ(readBytes(path("a.txt")), "caf\xC3\xA9!");
}

TEST_F(EditorProviderTest, ALatin1DocumentThatOutgrowsItIsSavedAsUtf8WithANotice)
{
    writeBytes(path("a.txt"), "caf\xE9");
    ASSERT_TRUE(m_editor.openFilePath(path("a.txt")));
    QSignalSpy reports(&m_editor, &EditorProvider::fileReport);
    // U+1820 is outside Latin-1, so the save switches to UTF-8 and reports savedInOtherEncoding,
    // naming the old encoding.
    type(u"caf\u00E9 \u1820"_qs);
    ASSERT_TRUE(m_editor.save());
    EXPECT_EQ(readBytes(path("a.txt")), "caf\xC3\xA9 \xE1\xA0\xA0");
    EXPECT_EQ(m_editor.document().encoding, u"UTF-8"_qs);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(
        reports.at(0).at(0).value<FileReport>(),
        (FileReport{FileReport::Kind::savedInOtherEncoding, path("a.txt"), {}, u"Latin-1"_qs, -1}));
}

TEST_F(EditorProviderTest, ABadByteIsKeptAndNamedWhenOpened)
{
    writeBytes(path("a.txt"), "\xE1\xA0\xA0\xFF\xE1\xA0\xA1");
    QSignalSpy reports(&m_editor, &EditorProvider::fileReport);
    ASSERT_TRUE(m_editor.openFilePath(path("a.txt")));
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.at(0).at(0).value<FileReport>(),
              (FileReport{FileReport::Kind::invalidBytes, path("a.txt"), {}, u"UTF-8"_qs, 3}));
    // Typing elsewhere leaves the bad byte and the Mongolian letters as they were.
    type(m_editor.text() + u"!"_qs);
    ASSERT_TRUE(m_editor.save());
    EXPECT_EQ(readBytes(path("a.txt")), "\xE1\xA0\xA0\xFF\xE1\xA0\xA1!");
}

TEST_F(EditorProviderTest, AFailedSaveKeepsTheDocumentModifiedAndSaysWhy)
{
    writeBytes(path("a.txt"), "old");
    ASSERT_TRUE(m_editor.openFilePath(path("a.txt")));
    type(u"new"_qs);
    // The file is replaced by a folder while it is open.
    ASSERT_TRUE(QFile::remove(path("a.txt")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"a.txt"_qs));
    QSignalSpy reports(&m_editor, &EditorProvider::fileReport);
    LogCapture log;

    // When the save of a document with a path fails, it does not fall back to the dialog. The
    // document keeps its modified flag and path, and the folder is left alone.
    EXPECT_FALSE(m_editor.save());
    EXPECT_TRUE(m_dialogs.saveRequests.empty());
    EXPECT_TRUE(m_editor.document().isModified);
    EXPECT_EQ(m_editor.document().filePath, path("a.txt"));
    EXPECT_TRUE(QFileInfo(path("a.txt")).isDir());
    ASSERT_EQ(reports.count(), 1);
    const FileReport report = reports.at(0).at(0).value<FileReport>();
    EXPECT_EQ(report.kind, FileReport::Kind::saveFailed);
    EXPECT_EQ(report.error.failure, FileFailure::notRegularFile);
}

TEST_F(EditorProviderTest, SavingAnUntitledDocumentGoesThroughTheDialog)
{
    type(u"text"_qs);
    LogCapture log;
    m_changed.clear();

    // Cancelling the save dialog logs one line from FileService and changes nothing else.
    m_dialogs.willCancel();
    EXPECT_FALSE(m_editor.save());
    EXPECT_EQ(m_changed.count(), 0);
    EXPECT_EQ(m_editor.displayTitle(), u"未命名文档 *"_qs);
    EXPECT_EQ(log.lines(), QStringList{u"FileService.saveAs: 用户取消了保存对话框"_qs});

    m_dialogs.willChoose(path("b.txt"));
    // savedAs carries the path the dialog chose.
    QSignalSpy savedAs(&m_editor, &EditorProvider::savedAs);
    ASSERT_TRUE(m_editor.save());
    EXPECT_EQ(m_editor.displayTitle(), u"b.txt"_qs);
    EXPECT_EQ(readBytes(path("b.txt")), "text");
    ASSERT_EQ(savedAs.count(), 1);
    EXPECT_EQ(savedAs.at(0).at(0).toString(), path("b.txt"));
}

TEST_F(EditorProviderTest, SaveAsStartsAtTheDocumentsOwnFolderAndName)
{
    writeBytes(path("a.txt"), "text");
    ASSERT_TRUE(m_editor.openFilePath(path("a.txt")));
    m_dialogs.willChoose(path("copy.txt"));
    ASSERT_TRUE(m_editor.saveAs());
    ASSERT_EQ(m_dialogs.saveRequests.size(), 1);
    // The dialog is given the document's full path as the suggested name.
    EXPECT_EQ(m_dialogs.saveRequests[0].suggestedName, path("a.txt"));
    EXPECT_EQ(m_editor.document().filePath, path("copy.txt"));
    EXPECT_EQ(readBytes(path("copy.txt")), "text");
}

class EditorProviderShareTest : public EditorProviderTest {
protected:
    // Shared files go to the temporary folder; point it at a folder of the test's own.
    void SetUp() override
    {
        // TMPDIR is saved here and restored in TearDown, so later tests see the process's own
        // value.
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", m_oldTmp); }

    // Where share copies go: this program's own folder inside the temporary folder.
    QString sharePath(const QString &name) const
    {
        // If privateTemporaryFolder gives no folder, the result is an empty path and the
        // comparisons below fail.
        const std::optional<QString> folder = NativeFileIO::privateTemporaryFolder(nullptr);
        return folder ? *folder + u'/' + name : QString();
    }

    QTemporaryDir m_tmp;
    QByteArray m_oldTmp;
};

TEST_F(EditorProviderShareTest, SharesAFileNamedAfterTheDocument)
{
    m_editor.shareAsFile();
    EXPECT_TRUE(m_share.shared.empty()) << "an empty text is not shared";

    type(u"\u1820 one"_qs);
    m_editor.shareAsFile();
    writeBytes(path("a.txt"), "two");
    ASSERT_TRUE(m_editor.openFilePath(path("a.txt")));
    type(u"two!"_qs);
    m_editor.shareAsFile();

    // An untitled document is shared under this fixed name, and an opened one under its file name.
    const QString untitled = u"ᠪᠢᠴᠢᠭ᠌.txt"_qs;
    ASSERT_EQ(m_share.shared.size(), 2);
    EXPECT_EQ(m_share.shared[0], std::pair(sharePath(untitled), untitled));
    EXPECT_EQ(m_share.shared[1], std::pair(sharePath(u"a.txt"_qs), u"a.txt"_qs));
    // The share folder lies inside the TMPDIR this test set.
    EXPECT_TRUE(sharePath(untitled).startsWith(m_tmp.path() + u'/'));
    EXPECT_EQ(readBytes(sharePath(untitled)), "\xE1\xA0\xA0 one");
    EXPECT_EQ(readBytes(sharePath(u"a.txt"_qs)), "two!");
}

#ifdef Q_OS_UNIX
TEST_F(EditorProviderShareTest, ALinkPlantedInTheTemporaryFolderIsNeverFollowed)
{
    // Another user's links at the share name and at the name of the private folder, pointing at
    // a file and a folder of this user's.
    writeBytes(path("victim.txt"), "precious");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"victims"_qs));
    const QString untitled = u"ᠪᠢᠴᠢᠭ᠌.txt"_qs;
    // A symbolic link stands where the untitled share copy would be written.
    ASSERT_TRUE(QFile::link(path("victim.txt"), m_tmp.filePath(untitled)));
    // A second link takes the name "quilvane-" plus the effective user id, which the private
    // folder is expected to use.
    ASSERT_TRUE(QFile::link(path("victims"),
                            m_tmp.filePath(u"quilvane-"_qs + QString::number(::geteuid()))));

    type(u"attacker's wish"_qs);
    m_editor.shareAsFile();

    // Neither link target is touched. The shared copy is a regular file in a real folder directly
    // inside TMPDIR.
    EXPECT_EQ(readBytes(path("victim.txt")), "precious");
    EXPECT_TRUE(QDir(path("victims")).isEmpty());
    ASSERT_EQ(m_share.shared.size(), 1);
    const QFileInfo shared(m_share.shared[0].first);
    EXPECT_FALSE(shared.isSymLink());
    EXPECT_EQ(readBytes(shared.filePath()), "attacker's wish");
    EXPECT_FALSE(QFileInfo(shared.path()).isSymLink());
    // section(u'/', 0, -2) drops the last path part, so the private folder's parent must be the
    // canonical TMPDIR.
    EXPECT_EQ(QFileInfo(shared.path()).canonicalFilePath().section(u'/', 0, -2),
              QFileInfo(m_tmp.path()).canonicalFilePath());
}
#endif

TEST_F(EditorProviderShareTest, ShareFailuresAreLoggedAndReported)
{
    type(u"text"_qs);
    // failWith makes the fake share fail with that detail, which must show up both in the log and
    // in a shareFailed report.
    m_share.failWith = u"no share target"_qs;
    LogCapture log;
    QSignalSpy reports(&m_editor, &EditorProvider::fileReport);
    m_editor.shareAsFile();
    EXPECT_EQ(log.lines(), QStringList{u"Share failed: no share target"_qs});
    ASSERT_EQ(reports.count(), 1);
    const FileReport report = reports.at(0).at(0).value<FileReport>();
    EXPECT_EQ(report.kind, FileReport::Kind::shareFailed);
    EXPECT_EQ(report.error.detail, u"no share target"_qs);

    m_share.failWith.clear();
    m_share.shared.clear();
    log.lines().clear();
    const QString name = u"ᠪᠢᠴᠢᠭ᠌.txt"_qs;
    QFile::remove(sharePath(name));
    // A folder at the copy's path makes writing it fail, so nothing is shared, one line is logged
    // and a second report follows.
    ASSERT_TRUE(QDir().mkdir(sharePath(name))); // a folder in the way of the file
    m_editor.shareAsFile();
    EXPECT_TRUE(m_share.shared.empty());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(u"Share failed: "_qs));
    EXPECT_EQ(reports.count(), 2);
}

TEST_F(EditorProviderTest, OnlyStandardFontsBecomeActiveButEveryChoiceNotifies)
{
    const struct {
        QString name;
        QString active;
    } cases[] = {
        {u"OyunAgulaTig"_qs, u"OyunAgulaTig"_qs},
        {u"MenksoftHara"_qs, u"OyunAgulaTig"_qs},
        {u"Arial"_qs, u"OyunAgulaTig"_qs},
        {u"OyunHaraTig"_qs, u"OyunHaraTig"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        m_changed.clear();
        // OyunAgulaTig and OyunHaraTig become active. MenksoftHara and Arial leave the previous
        // font, OyunAgulaTig, in place. Each call notifies once, even when the active font stays
        // the same.
        m_editor.setActiveFont(c.name);
        EXPECT_EQ(m_editor.activeFont(), c.active);
        EXPECT_EQ(m_changed.count(), 1);
    }
}

TEST_F(EditorProviderTest, ConversionsAreOneUndoStepThroughTheConverters)
{
    const QString unicode = u"\u182E\u1823\u1829\u182D\u1823\u182F \u1875\u1822\u1839"_qs;
    const QString menksoft =
        QString::fromStdU16String(convertUnicodeToMenksoft(unicode.toStdU16String()));
    ASSERT_TRUE(EditorProvider::containsMenksoft(menksoft));
    type(unicode);
    m_changed.clear();

    m_editor.convertToMenksoft();
    EXPECT_EQ(m_changed.count(), 1);
    EXPECT_EQ(m_editor.text(), menksoft);
    EXPECT_TRUE(m_editor.isMenksoftEncoding());
    // The caret was at the end of the typed text, and after converting it is clamped to the new
    // length.
    EXPECT_EQ(m_editor.controller().selection(),
              TextSelection::collapsed(std::min(unicode.size(), menksoft.size())));

    m_editor.undo();
    EXPECT_EQ(m_editor.text(), unicode);
    EXPECT_FALSE(m_editor.isMenksoftEncoding());
    m_editor.redo();
    EXPECT_EQ(m_editor.text(), menksoft);

    m_editor.convertToUnicode();
    EXPECT_EQ(m_editor.text(),
              QString::fromStdU16String(convertMenksoftToUnicode(menksoft.toStdU16String())));
    EXPECT_FALSE(m_editor.isMenksoftEncoding());
    // Converting back to Unicode is also one step, undone here.
    m_editor.undo();
    EXPECT_EQ(m_editor.text(), menksoft);

    m_editor.newDocument();
    m_changed.clear();
    m_editor.convertToMenksoft();
    m_editor.convertToUnicode();
    // Both conversions leave an empty text alone, with no notification and no step.
    EXPECT_EQ(m_changed.count(), 0) << "an empty text is left alone";
    EXPECT_FALSE(m_editor.canUndo());
}

TEST_F(EditorProviderTest, RequestFocusAsksTheViewForTheFocus)
{
    QSignalSpy requested(&m_editor, &EditorProvider::focusRequested);
    m_editor.requestFocus();
    // One call gives one focusRequested signal.
    EXPECT_EQ(requested.count(), 1);
}

} // namespace
} // namespace quilvane
