/*
 * Tests the file service with a scratch folder, scripted file dialogs and a capture of log lines.
 * Each test writes bytes, calls readFile, openFile, save or saveAs, and then checks the returned
 * result, the bytes on disk, the dialog requests and the exact log lines. On Unix, extra tests cap
 * the file size to force a partial write and run a save as an unprivileged user in a read-only
 * folder, to see whether a save replaces the file or writes it in place.
 */
#include "services/file_service.h"

#include "services/file_service_fakes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include "support/unprivileged.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

namespace quilvane {
namespace {

using testing::FakeFileDialogs;
using testing::LogCapture;
using testing::readBytes;
using testing::writeBytes;

// The save dialog title and the default name the service is expected to pass to the dialog.
const QString saveTitle = QStringLiteral("ᠬᠠᠳᠠᠭᠠᠯᠠᠬᠤ");
const QString defaultName = QStringLiteral("ᠨᠡᠷᠡᠢᠳᠦᠯ_ᠦᠭᠡᠢ.txt");
// Encoding names as the service reports them in its read results.
const QString utf8Bom = QStringLiteral("UTF-8 (BOM)");
const QString utf16Le = QStringLiteral("UTF-16 LE");

class FileServiceFileTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Each test gets its own scratch folder, which is removed with the fixture.
    QTemporaryDir m_dir = testing::makeScratchDir();
    FakeFileDialogs m_dialogs;
    // Declared after the dialogs so they already exist when the service is built with them.
    FileService m_service{m_dialogs};
    // Its lines are a static list, cleared when the capture is destroyed, so every test starts
    // with none.
    LogCapture m_log;
};

TEST_F(FileServiceFileTest, ReadFileDecodesAndKeepsThePath)
{
    // The length is given as 4 because the bytes contain a null, which would otherwise end the
    // literal early.
    writeBytes(path("a.txt"), QByteArray("\xFF\xFE"
                                         "A\0",
                                         4));
    EXPECT_EQ(m_service.readFile(path("a.txt")),
              (FileOpenResult{u"A"_qs, path("a.txt"), utf16Le, -1, false, {}}));
    // A successful read logs nothing.
    EXPECT_TRUE(m_log.lines().isEmpty());
}

TEST_F(FileServiceFileTest, ReadFileFailuresGiveNoneWithTheirCauseAndLogLine)
{
    QDir(m_dir.path()).mkdir("folder");
    std::vector<std::pair<QString, FileFailure>> cases{
        {path("missing.txt"), FileFailure::notFound},
        {path("folder"), FileFailure::notRegularFile}};
#ifdef Q_OS_UNIX
    // A pipe without a writer would block a plain read forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.txt")).constData(), 0600), 0);
    cases.push_back({path("pipe.txt"), FileFailure::notRegularFile});
#endif
    for (const auto &[file, failure] : cases) {
        SCOPED_TRACE(file.toStdString());
        // Cleared for each case, so exactly one log line per failure can be checked.
        m_log.lines().clear();
        FileError error;
        EXPECT_FALSE(m_service.readFile(file, &error));
        EXPECT_EQ(error.failure, failure);
        ASSERT_EQ(m_log.lines().size(), 1);
        EXPECT_TRUE(m_log.lines()[0].startsWith(u"FileService.readFile 错误: "_qs));
    }
}

TEST_F(FileServiceFileTest, ABadByteKeepsTheDetectedEncodingAndIsNamedByItsOffset)
{
    // Seven bytes, so offset 6, counted from the start of the file, is the last byte, the one the
    // decoder rejects.
    writeBytes(path("a.txt"), "\xEF\xBB\xBF\xE1\xA0\xA0\xFF");
    const std::optional<FileOpenResult> read = m_service.readFile(path("a.txt"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->encoding, utf8Bom);
    EXPECT_EQ(read->firstInvalidOffset, 6);
    // Saved back unchanged, every byte is as it was.
    ASSERT_TRUE(
        m_service.save(read->text, path("a.txt"), {read->encoding, read->usesCrLf}).success);
    EXPECT_EQ(readBytes(path("a.txt")), "\xEF\xBB\xBF\xE1\xA0\xA0\xFF");
}

TEST_F(FileServiceFileTest, OpenFileAsksForATextFileAndReadsIt)
{
    writeBytes(path("a.txt"), "\xEF\xBB\xBF"
                              "A");
    m_dialogs.willChoose(path("a.txt"));
    EXPECT_EQ(m_service.openFile(),
              (FileOpenResult{u"A"_qs, path("a.txt"), utf8Bom, -1, false, {}}));
    ASSERT_EQ(m_dialogs.openRequests.size(), 1);
    // The open dialog is limited to the "txt" extension.
    EXPECT_EQ(m_dialogs.openRequests[0], QStringList{u"txt"_qs});
}

TEST_F(FileServiceFileTest, OpenFileGivesNoneOnCancelAndOnAnUnreadableFile)
{
    // A cancelled dialog is not an error and writes no log line.
    m_dialogs.willCancel();
    EXPECT_FALSE(m_service.openFile());
    EXPECT_TRUE(m_log.lines().isEmpty());

    // A folder and a missing file each fail the open and log one line.
    QDir(m_dir.path()).mkdir("folder.txt");
    m_dialogs.willChoose(path("folder.txt"));
    EXPECT_FALSE(m_service.openFile());
    m_dialogs.willChoose(path("gone.txt"));
    EXPECT_FALSE(m_service.openFile());
    ASSERT_EQ(m_log.lines().size(), 2);
    for (const QString &line : m_log.lines())
        EXPECT_TRUE(line.startsWith(u"FileService.openFile 错误: "_qs)) << line.toStdString();
}

TEST_F(FileServiceFileTest, SaveOverwritesAnExistingPathWithoutDialogOrMark)
{
    const QString file = path("a.txt");
    writeBytes(file, "\xEF\xBB\xBF"
                     "old and longer");
    // No encoding is passed, so the mark at the start of the old file is not written again, and
    // the longer old content is cut to the new length.
    EXPECT_EQ(m_service.save(u"\u1820b"_qs, file), SaveResult::succeeded(file));
    EXPECT_EQ(readBytes(file), "\xE1\xA0\xA0"
                               "b");
    EXPECT_TRUE(m_dialogs.saveRequests.empty());
    EXPECT_EQ(m_log.lines(), (QStringList{u"NativeFileIO: 正在写入文件 "_qs + file,
                                          u"NativeFileIO: 写入完成 "_qs + file}));
}

// A parent path that is a plain file, or that is missing, counts as a missing folder; a folder at
// the target is not a regular file. Each failure logs the write and its error, and no dialog
// opens.
TEST_F(FileServiceFileTest, AFailedSaveSaysWhyAndOpensNoDialog)
{
    writeBytes(path("plain"), "a file, not a folder");
    QDir(m_dir.path()).mkdir("folder.txt");
    const struct {
        QString path;
        FileFailure failure;
    } cases[] = {
        {path("plain/old.txt"), FileFailure::folderMissing},
        {path("gone/old.txt"), FileFailure::folderMissing},
        {path("folder.txt"), FileFailure::notRegularFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        m_log.lines().clear();
        const SaveResult result = m_service.save(u"text"_qs, c.path);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error.failure, c.failure);
        ASSERT_EQ(m_log.lines().size(), 2);
        EXPECT_EQ(m_log.lines()[0], u"NativeFileIO: 正在写入文件 "_qs + c.path);
        EXPECT_TRUE(m_log.lines()[1].startsWith(u"NativeFileIO.writeFile 错误 (Path: "_qs + c.path
                                                + u"): "_qs));
    }
    EXPECT_TRUE(m_dialogs.saveRequests.empty());
    // The failed save must not have replaced the folder.
    EXPECT_TRUE(QFileInfo(path("folder.txt")).isDir());
}

TEST_F(FileServiceFileTest, SaveWritesTheFileWhereItIsEvenUnderTmpOrCache)
{
    // Saving does not move a file whose folder has one of these names: it is written at its own
    // path.
    for (const char *folder : {"tmp", "cache", "Inbox"}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QString::fromLatin1(folder)));
        const QString file = m_dir.filePath(QString::fromLatin1(folder) + u"/a.txt"_qs);
        writeBytes(file, "old");
        EXPECT_EQ(m_service.save(u"new"_qs, file), SaveResult::succeeded(file));
        EXPECT_EQ(readBytes(file), "new");
    }
    EXPECT_TRUE(m_dialogs.saveRequests.empty());
}

TEST_F(FileServiceFileTest, SaveAsStartsAtTheDocumentsFolderAndName)
{
    m_dialogs.willChoose(path("b.txt"));
    EXPECT_EQ(m_service.saveAs(u"text"_qs, path("a.txt")), SaveResult::succeeded(path("b.txt")));
    ASSERT_EQ(m_dialogs.saveRequests.size(), 1);
    EXPECT_EQ(m_dialogs.saveRequests[0].title, saveTitle);
    // The dialog is offered the document's full current path as the suggested name.
    EXPECT_EQ(m_dialogs.saveRequests[0].suggestedName, path("a.txt"));
    EXPECT_EQ(readBytes(path("b.txt")), "text");
}

TEST_F(FileServiceFileTest, SaveWithoutPathProposesTheDefaultName)
{
    // A missing path and an empty path are both treated as no path, so the dialog opens with the
    // default name.
    for (const std::optional<QString> &none :
         {std::optional<QString>(), std::optional(QString())}) {
        m_dialogs.willCancel();
        EXPECT_FALSE(m_service.save(u"text"_qs, none).success);
    }
    ASSERT_EQ(m_dialogs.saveRequests.size(), 2);
    for (const auto &request : m_dialogs.saveRequests)
        EXPECT_EQ(request.suggestedName, defaultName);
    // Both dialogs were cancelled, so no write was started.
    EXPECT_FALSE(m_log.lines().join(u'\n').contains(u"NativeFileIO"_qs)) << "nothing written";
}

TEST_F(FileServiceFileTest, SaveAsReportsAFailedWrite)
{
    writeBytes(path("plain"), "x");
    m_dialogs.willChoose(path("plain/b.txt"));
    // The suggested name is passed on as given, mixed separators included; the chosen path lies
    // under a plain file, so the write fails.
    const SaveResult result = m_service.saveAs(u"text"_qs, u"C:\\docs/a.txt"_qs);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error.failure, FileFailure::folderMissing);
    EXPECT_EQ(m_dialogs.saveRequests.at(0).suggestedName, u"C:\\docs/a.txt"_qs);
    ASSERT_FALSE(m_log.lines().isEmpty());
    EXPECT_TRUE(m_log.lines().last().startsWith(u"FileService.saveAs 错误: "_qs));
}

#ifdef Q_OS_UNIX
// Caps the size of any file this process writes, as RLIMIT_FSIZE does for every file system:
// a write past it fails with EFBIG (its signal is ignored meanwhile).
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first so that a write past the limit fails with EFBIG instead of ending
    // the process; only the soft limit is lowered and the hard limit is kept.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores the limit before the signal handler, so the handler is back only once the cap is
    // gone.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // If setrlimit failed, the test cannot force a partial write and stops at its assert.
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

TEST_F(FileServiceFileTest, AFailedSaveLeavesTheOldFileWhole)
{
    // The new text cannot be written whole: the write stops part way, after the old content
    // could have been cut. The old file stays as it was and no temporary is left beside it.
    const QString file = path("a.txt");
    writeBytes(file, "old content");

    SaveResult result;
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isSet());
        // 64 KiB of text cannot fit under the 4096-byte cap, so the write stops part way.
        result = m_service.save(QString(64 * 1024, u'n'), file);
    }
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error.failure, FileFailure::diskFull);
    EXPECT_EQ(readBytes(file), "old content");
    // Only a.txt remains, hidden entries included, so no temporary file was left behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{u"a.txt"_qs});
    ASSERT_EQ(m_log.lines().size(), 2);
    EXPECT_TRUE(m_log.lines()[1].startsWith(u"NativeFileIO.writeFile 错误 (Path: "_qs + file));
    EXPECT_TRUE(m_dialogs.saveRequests.empty());
}

// Whether every folder from the root down to `path` lets any user through.
bool everyoneCanReach(const QString &path)
{
    QString folder = QFileInfo(path).absoluteFilePath();
    while (true) {
        struct stat status;
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0
            || !(status.st_mode & S_IXOTH))
            return false;
        if (folder == u"/")
            return true;
        folder = QFileInfo(folder).path();
    }
}

// Gives 0 when stat fails, so a missing file never matches a real inode.
ino_t inodeOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(FileServiceFileTest, AWritableFileInAReadOnlyFolderIsSavedInPlace)
{
    // The folder refuses the new file beside the target that an atomic replace needs, but the
    // file itself may be written. Root passes both checks, so the save runs as "nobody".
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    // The unprivileged user must be able to pass through every folder above the scratch folder, or
    // the save could not even reach the file.
    if (!everyoneCanReach(m_dir.path()))
        GTEST_SKIP() << "no folder here that an unprivileged user can reach: "
                     << m_dir.path().toStdString();
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"locked"_qs));
    const QString file = path("locked/a.txt");
    writeBytes(file, "old content that is longer");
    ::chmod(QFile::encodeName(file).constData(), 0666);
    ::chmod(QFile::encodeName(path("locked")).constData(), 0555);
    const ino_t inode = inodeOf(file);

    std::string reason;
    // Runs the save as an unprivileged user and gives its result as 0 or 1; no value means it
    // could not run, and the reason is filled in.
    const std::optional<int> failed = testing::runUnprivileged(
        [&] {
            // Ctrl+S: no dialog may open, and the save succeeds at the document's own path.
            const SaveResult result = m_service.save(u"\u1820 new"_qs, file);
            return result == SaveResult::succeeded(file) && m_dialogs.saveRequests.empty() ? 0 : 1;
        },
        &reason);
    ::chmod(QFile::encodeName(path("locked")).constData(), 0755);
    if (!failed)
        GTEST_SKIP() << reason;
    EXPECT_EQ(*failed, 0) << reason;
    EXPECT_EQ(readBytes(file), "\xE1\xA0\xA0 new");
    // An unchanged inode shows that the old file was written over rather than replaced.
    EXPECT_EQ(inodeOf(file), inode) << "written in place";
    EXPECT_EQ(
        QDir(path("locked")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{u"a.txt"_qs});

    // Where the folder allows it, the file is still replaced whole by a new one.
    writeBytes(path("b.txt"), "old");
    const ino_t before = inodeOf(path("b.txt"));
    ASSERT_TRUE(m_service.save(u"new"_qs, path("b.txt")).success);
    EXPECT_EQ(readBytes(path("b.txt")), "new");
    // In a writable folder a new file takes the old one's name, so the inode changes.
    EXPECT_NE(inodeOf(path("b.txt")), before) << "replaced by a rename";
}
#endif

} // namespace
} // namespace quilvane
