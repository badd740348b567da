/*
 * Tests RecoveryStore: each store writes its own file, readable only by its user, into a shared
 * recovery folder; encode and decode round-trip a document and refuse foreign or truncated data;
 * clear deletes the file; and leftBehind offers only the files whose lock belongs to a process
 * that has ended.
 */
#include "services/recovery_store.h"

#include "services/file_service_fakes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <sys/wait.h>
#include <unistd.h>

namespace quilvane {
namespace {

class RecoveryStoreTest : public ::testing::Test {
protected:
    // The recovery folder is below the scratch folder.
    QString folder() const { return m_dir.filePath(u"recovery"_qs); }

    QTemporaryDir m_dir = testing::makeScratchDir();
    const RecoveredDocument m_document{u"\u1820 text"_qs, u"/home/u/a.txt"_qs, u"UTF-16 LE"_qs,
                                       true, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))};
};

TEST_F(RecoveryStoreTest, AFileIsReadableOnlyByTheUserAndReadsBackAsWritten)
{
    RecoveryStore store(folder());
    ASSERT_TRUE(store.write(m_document));
    // 0x0077 masks the group and other bits of QFileDevice's permissions; none may be set.
    EXPECT_EQ(QFileInfo(store.filePath()).permissions() & 0x0077, QFileDevice::Permissions());
    EXPECT_EQ(RecoveryStore::decode(testing::readBytes(store.filePath())), m_document);

    RecoveredDocument untitled = m_document;
    // An untitled document has no file path, and it must decode without one.
    untitled.filePath.reset();
    ASSERT_TRUE(store.write(untitled));
    EXPECT_EQ(RecoveryStore::decode(testing::readBytes(store.filePath())), untitled);
    EXPECT_FALSE(RecoveryStore::decode("not a recovery file"));
    // chopped(3) drops the last three bytes; a cut-off file must not decode.
    EXPECT_FALSE(RecoveryStore::decode(RecoveryStore::encode(m_document).chopped(3)));

    store.clear();
    EXPECT_FALSE(QFileInfo::exists(store.filePath()));
}

TEST_F(RecoveryStoreTest, OnlyFilesOfProgramsThatAreGoneAreOffered)
{
    RecoveryStore running(folder());
    ASSERT_TRUE(running.write(m_document));
    RecoveryStore other(folder());
    ASSERT_TRUE(other.write(m_document));
    EXPECT_NE(running.filePath(), other.filePath()) << "two programs never share a file";
    // A third store must not offer the two files, since the stores that wrote them still hold
    // their locks.
    EXPECT_TRUE(RecoveryStore(folder()).leftBehind().isEmpty()) << "both still run";

    // A program killed without closing leaves its file and the lock of a process that is gone.
    const QString dead = folder() + u"/recovery-dead.qvr"_qs;
    testing::writeBytes(dead, RecoveryStore::encode(m_document));
    // The child takes the lock and leaves with _exit, so the lock is never released and its file
    // is left naming a process that is gone.
    const pid_t child = ::fork();
    if (child == 0) {
        QLockFile lock(dead + u".lock"_qs);
        ::_exit(lock.tryLock() ? 0 : 1); // ends holding it, as kill -9 would
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Only the dead program's file is found, not the two still held.
    const QList<RecoveryFile> found = RecoveryStore(folder()).leftBehind();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].path, dead);
    EXPECT_EQ(found[0].document, m_document);
    RecoveryStore::remove(found[0]);
    EXPECT_FALSE(QFileInfo::exists(dead));
}

} // namespace
} // namespace quilvane
