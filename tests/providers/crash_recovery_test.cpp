/*
 * Drives CrashRecovery against a real EditorProvider and RecoveryStore in a scratch directory,
 * with fake dialogs and sharing. The fixture types by replacing the controller's value and reads
 * the recovery file back through RecoveryStore::decode. The tests check that an edit is written
 * after a delay, not at once, and that saving removes the file even while a write is under way.
 * They also check that writeNow waits for a pending write, and that a kept file is restored as an
 * unsaved document and then deleted.
 */
#include "providers/crash_recovery.h"

#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "services/file_service.h"
#include "services/file_service_fakes.h"
#include "services/recovery_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

namespace quilvane {
namespace {

class CrashRecoveryTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    void type(const QString &text)
    {
        // Replaces the whole text in one step, with the cursor collapsed at its end and no
        // composing range, as a single edit would.
        m_editor.controller().setValue(
            {text, TextSelection::collapsed(int(text.size())), TextRange::empty()});
    }

    // Runs the event loop until `done` holds or two seconds have passed.
    template <typename Condition>
    bool waitFor(Condition done)
    {
        QElapsedTimer timer;
        timer.start();
        // Polling in 20 ms slices lets timers and queued signals from the write run. The final
        // call to done() makes a timeout return false.
        while (!done() && timer.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    std::optional<RecoveredDocument> written() const
    {
        // An empty store path or a missing file both mean nothing has been written yet.
        if (m_store.filePath().isEmpty() || !QFileInfo::exists(m_store.filePath()))
            return std::nullopt;
        return RecoveryStore::decode(testing::readBytes(m_store.filePath()));
    }

    // Members are built in declaration order: the directory exists before the store's path is
    // taken from it, and the dialogs and file service exist before the editor that uses them.
    QTemporaryDir m_dir = testing::makeScratchDir();
    testing::FakeFileDialogs m_dialogs;
    testing::FakeShareFacility m_share;
    FileService m_fileService{m_dialogs};
    EditorProvider m_editor{m_fileService, m_share};
    RecoveryStore m_store{m_dir.filePath(u"recovery"_qs)};
};

TEST_F(CrashRecoveryTest, AnUnsavedEditIsWrittenSoonAndRemovedOnceSaved)
{
    // The bytes FF FE are the UTF-16 little-endian byte order mark, followed by "a" as one UTF-16
    // unit, which is why UTF-16 LE is expected below.
    testing::writeBytes(path(u"a.txt"_qs), QByteArray("\xFF\xFE"
                                                      "a\0",
                                                      4));
    ASSERT_TRUE(m_editor.openFilePath(path(u"a.txt"_qs)));
    CrashRecovery recovery(m_editor, m_store);
    type(u"a\u1820"_qs);
    // Checked at once after typing: the write is deferred, so no file exists yet.
    EXPECT_FALSE(written()) << "not on every keystroke";
    ASSERT_TRUE(waitFor([&] { return written().has_value(); }));
    EXPECT_EQ(written()->text, u"a\u1820"_qs);
    EXPECT_EQ(written()->filePath, path(u"a.txt"_qs));
    EXPECT_EQ(written()->encoding, u"UTF-16 LE"_qs);

    ASSERT_TRUE(m_editor.save());
    EXPECT_FALSE(written()) << "saved work needs no recovery";
}

TEST_F(CrashRecoveryTest, EditsMadeWhileALargeDocumentIsWrittenAreWrittenAfterIt)
{
    testing::writeBytes(path(u"a.txt"_qs), QByteArray("a"));
    ASSERT_TRUE(m_editor.openFilePath(path(u"a.txt"_qs)));
    CrashRecovery recovery(m_editor, m_store);
    const QString large(4 << 20, QChar(0x1820)); // 8 MiB to write
    type(large);
    ASSERT_TRUE(waitFor([&] { return written().has_value(); }));
    // A second edit arrives while the large text may still be being written; the wait shows it is
    // written after that write finishes.
    type(large + u'x');
    ASSERT_TRUE(waitFor([&] { return written() && written()->text.endsWith(u'x'); }));

    type(large + u"xy"_qs);
    recovery.writeNow(); // waits for any write under way, then writes the latest
    EXPECT_EQ(written()->text, large + u"xy"_qs);
    type(large + u"xyz"_qs);
    ASSERT_TRUE(m_editor.save());
    EXPECT_FALSE(written()) << "a write under way does not bring the file back";
    QCoreApplication::processEvents();
    EXPECT_FALSE(written());
}

TEST_F(CrashRecoveryTest, WriteNowWritesAtOnceAndAKeptFileIsRestoredUnsaved)
{
    {
        // Scoped so that recovery is destroyed before the file is checked, which shows
        // writeAndKeep leaves the file behind.
        CrashRecovery recovery(m_editor, m_store);
        type(u"draft"_qs);
        recovery.writeAndKeep();
        EXPECT_EQ(written()->text, u"draft"_qs);
    }
    EXPECT_TRUE(written()) << "kept for the next start";
    // The path and contents are captured now, because restore deletes the file.
    const RecoveryFile file{m_store.filePath(), *written()};

    // A second editor and store on the same directory stand in for the next start of the program.
    EditorProvider next(m_fileService, m_share);
    RecoveryStore nextStore(m_dir.filePath(u"recovery"_qs));
    {
        CrashRecovery recovery(next, nextStore);
        recovery.restore(file);
        EXPECT_EQ(next.text(), u"draft"_qs);
        EXPECT_TRUE(next.document().isModified);
        EXPECT_FALSE(QFileInfo::exists(file.path));
    }
    EXPECT_TRUE(nextStore.filePath().isEmpty() || !QFileInfo::exists(nextStore.filePath()))
        << "a clean end removes the file";
}

} // namespace
} // namespace quilvane
