/*
 * Tests the native file layer on Unix: a temporary copy written into a folder private to the user
 * under TMPDIR, refusal to read or write anything but a regular file, a reason for each failure,
 * owner, group and mode kept across a replace, and the old content kept through a kill or a full
 * disk. The temporary-copy fixture points TMPDIR at its own folder so each case can plant
 * something at the fixed folder name before calling the code. The write tests run the writer in a
 * forked child, so that a kill or a file-size limit hits only the child, and then inspect the file
 * and the keep folder from the parent.
 */
#include "services/native_file_io.h"

#include "services/file_service_fakes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

namespace quilvane {
namespace {

using testing::readBytes;
using testing::writeBytes;

#ifdef Q_OS_UNIX
// The temporary folder is a test folder of its own, in which the cases plant what another user
// could have left at the name of this program's folder.
class NativeFileIOTemporaryCopyTest : public ::testing::Test {
protected:
    // m_tmp is built before SetUp runs, so its path already exists here; the previous TMPDIR is
    // saved first so TearDown can put it back for later tests.
    void SetUp() override
    {
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", m_oldTmp); }

    // Built from the effective user id, so with euid 1000 it is "<m_tmp>/quilvane-1000". The cases
    // plant objects at this name and then check whether the copy went there.
    QString fixedFolder() const
    {
        return m_tmp.filePath(u"quilvane-"_qs + QString::number(::geteuid()));
    }

    QTemporaryDir m_tmp;
    // Target of the planted link; it must stay empty, which shows nothing was written through the
    // link.
    QTemporaryDir m_elsewhere;
    QByteArray m_oldTmp;
};

// The defaults say "a link, not a folder", so a path that lstat cannot see fails the link and
// folder expectations instead of passing them.
struct FolderStatus {
    bool isLink = true;
    bool isFolder = false;
    uid_t owner = 0;
    mode_t mode = 0;
};

// lstat does not follow a symbolic link, so a link is reported as itself; only the permission bits
// are kept in mode, so it compares directly with 0700.
FolderStatus statusOf(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {S_ISLNK(status.st_mode), S_ISDIR(status.st_mode), status.st_uid,
            mode_t(status.st_mode & 0777)};
}

TEST_F(NativeFileIOTemporaryCopyTest, TheCopyGoesToAFolderOnlyThisUserCanEnter)
{
    // Each kind creates one object at the fixed name and returns whether that worked. The open
    // folder is made with mkdir and then chmod, because mkdir's mode is masked by the umask and
    // 0777 would not come out of mkdir alone.
    const auto planted = [this](const char *what) {
        const QByteArray fixed = QFile::encodeName(fixedFolder());
        const std::string kind = what;
        if (kind == "link to a folder elsewhere")
            return QFile::link(m_elsewhere.path(), fixedFolder());
        if (kind == "folder open to everyone")
            return ::mkdir(fixed.constData(), 0700) == 0 && ::chmod(fixed.constData(), 0777) == 0;
        // As root the folder is handed to another uid; without root nothing changes hands, and the
        // loop skips this kind anyway.
        if (kind == "folder of another user")
            return ::mkdir(fixed.constData(), 0700) == 0
                   && (::geteuid() != 0 || ::chown(fixed.constData(), 65534, 65534) == 0);
        if (kind == "plain file")
            return QFile(fixedFolder()).open(QIODevice::WriteOnly);
        return true; // nothing planted
    };
    for (const char *what : {"nothing", "link to a folder elsewhere", "folder open to everyone",
                             "folder of another user", "plain file"}) {
        SCOPED_TRACE(what);
        if (std::string(what) == "folder of another user" && ::geteuid() != 0)
            continue; // only root can give a folder away
        // Both removals run because the previous kind may have left a folder, a file or a link at
        // the name.
        QDir(fixedFolder()).removeRecursively();
        QFile::remove(fixedFolder());
        ASSERT_TRUE(planted(what));

        QString error;
        // Gives the path of the copy, or nothing with the reason in error.
        const std::optional<QString> copy =
            NativeFileIO::writeTemporaryCopy(u"a.txt"_qs, u"\u1820"_qs, &error);
        ASSERT_TRUE(copy) << error.toStdString();
        // The text is stored as its UTF-8 bytes.
        EXPECT_EQ(readBytes(*copy), "\xE1\xA0\xA0");
        const QString folder = QFileInfo(*copy).path();
        // The private folder lies directly in the TMPDIR set by SetUp.
        EXPECT_EQ(QFileInfo(folder).path(), m_tmp.path());
        const FolderStatus status = statusOf(folder);
        EXPECT_FALSE(status.isLink);
        EXPECT_TRUE(status.isFolder);
        EXPECT_EQ(status.owner, ::geteuid());
        EXPECT_EQ(status.mode, 0700u);
        // The fixed name is used only when nothing was planted there; every planted kind sends the
        // copy to another folder.
        EXPECT_EQ(folder == fixedFolder(), std::string(what) == "nothing");
        EXPECT_TRUE(QDir(m_elsewhere.path()).isEmpty());

        // A second copy reuses the folder and replaces the file.
        ASSERT_TRUE(NativeFileIO::writeTemporaryCopy(u"a.txt"_qs, u"b"_qs, &error));
        // The path from the first call now holds the second text, so the same folder and file name
        // were used again.
        EXPECT_EQ(readBytes(*copy), "b");
        QDir(folder).removeRecursively();
    }
}

TEST_F(NativeFileIOTemporaryCopyTest, ANonRegularFileAtTheNameIsRefused)
{
    // Asks for the same private folder that writeTemporaryCopy uses, so the objects planted below
    // sit where the copy would go.
    const std::optional<QString> folder = NativeFileIO::privateTemporaryFolder(nullptr);
    ASSERT_TRUE(folder);
    writeBytes(m_elsewhere.filePath(u"target.txt"_qs), "keep");
    ASSERT_TRUE(QFile::link(m_elsewhere.filePath(u"target.txt"_qs), *folder + u"/link.txt"_qs));
    // Opening a FIFO for writing blocks until a reader appears, so a write that opened it plainly
    // would hang this test rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(*folder + u"/pipe.txt"_qs).constData(), 0600), 0);
    ASSERT_TRUE(QDir(*folder).mkdir(u"folder.txt"_qs));

    // Besides the three planted kinds, an empty name, ".." and a name leading out of the folder
    // must each be refused with a message.
    for (const QString &name : {u"link.txt"_qs, u"pipe.txt"_qs, u"folder.txt"_qs, u""_qs, u".."_qs,
                                u"../escape.txt"_qs}) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        EXPECT_FALSE(NativeFileIO::writeTemporaryCopy(name, u"text"_qs, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // The link's target keeps its content, and nothing appeared one level up in TMPDIR.
    EXPECT_EQ(readBytes(m_elsewhere.filePath(u"target.txt"_qs)), "keep");
    EXPECT_FALSE(QFileInfo::exists(m_tmp.filePath(u"escape.txt"_qs)));
}

// Files made in a scratch folder: never the system's own devices.
class NativeFileIOTest : public ::testing::Test {
protected:
    // Paths in m_dir are where the tests plant and write files.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The folder where a write keeps its copies; several tests expect it empty afterwards.
    QString keepFolder() const { return m_keep.path(); }

    // The kind of what stands at `name` now, without following a link.
    mode_t kindOf(const QString &name) const
    {
        struct stat status;
        // Returns 0 when nothing stands at the name; otherwise only the S_IFMT bits, to compare
        // with S_IFIFO, S_IFDIR and the like.
        return ::lstat(QFile::encodeName(path(name)).constData(), &status) == 0
                   ? status.st_mode & S_IFMT
                   : 0;
    }

    // Two separate scratch folders, so kept copies are never mixed with the files being written.
    QTemporaryDir m_dir = testing::makeScratchDir();
    QTemporaryDir m_keep = testing::makeScratchDir();
};

// Each node is refused for reading and for writing with notRegularFile, must still be the same
// kind of node afterwards, and no kept copy may be left behind.
TEST_F(NativeFileIOTest, OnlyRegularFilesAreReadOrWrittenAndNothingElseIsReplaced)
{
    const QByteArray fifo = QFile::encodeName(path(u"fifo"_qs));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"folder"_qs));
    // A link to a FIFO is refused as well, though following it leads to a node and not to a
    // missing file.
    ASSERT_TRUE(QFile::link(path(u"fifo"_qs), path(u"link-to-fifo"_qs)));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(path(u"socket"_qs));
    // sun_path has a fixed size; the struct is zeroed and at most size - 1 bytes are copied, so
    // the name stays terminated.
    std::strncpy(address.sun_path, socketName.constData(), sizeof address.sun_path - 1);
    // A scratch path too long for sun_path would be cut short, so the socket case is dropped
    // rather than binding a truncated name.
    const bool haveSocket =
        socketName.size() < qsizetype(sizeof address.sun_path)
        && ::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    // A node of the same kind as the system's zero device, made here (needs root).
    const bool haveDevice =
        ::mknod(QFile::encodeName(path(u"zero"_qs)).constData(), S_IFCHR | 0666, makedev(1, 5))
        == 0;

    struct Entry {
        QString name;
        mode_t kind;
    };
    std::vector<Entry> entries{
        {u"fifo"_qs, S_IFIFO}, {u"folder"_qs, S_IFDIR}, {u"link-to-fifo"_qs, S_IFLNK}};
    if (haveSocket)
        entries.push_back({u"socket"_qs, S_IFSOCK});
    if (haveDevice)
        entries.push_back({u"zero"_qs, S_IFCHR});
    for (const Entry &entry : entries) {
        SCOPED_TRACE(entry.name.toStdString());
        const ReadResult read = NativeFileIO::read(path(entry.name));
        EXPECT_FALSE(read.bytes);
        EXPECT_EQ(read.error.failure, FileFailure::notRegularFile);
        const WriteResult written = NativeFileIO::write(path(entry.name), "text", keepFolder());
        EXPECT_EQ(written.error.failure, FileFailure::notRegularFile);
        EXPECT_EQ(kindOf(entry.name), entry.kind) << "still what it was";
    }
    // Checked again after writing through link-to-fifo, which shows the FIFO behind the link was
    // not replaced.
    EXPECT_EQ(kindOf(u"fifo"_qs), mode_t(S_IFIFO));
    EXPECT_TRUE(QDir(keepFolder()).isEmpty());
    ::close(sock);
}

TEST_F(NativeFileIOTest, MissingFilesAndFoldersAndTooLargeFilesSayWhy)
{
    EXPECT_EQ(NativeFileIO::read(path(u"missing.txt"_qs)).error.failure, FileFailure::notFound);
    // A missing parent folder gives folderMissing, which is distinct from notFound.
    EXPECT_EQ(NativeFileIO::write(path(u"gone/a.txt"_qs), "x").error.failure,
              FileFailure::folderMissing);

    // A sparse file one byte past the limit is refused by its size, before anything is read.
    QFile large(path(u"large.txt"_qs));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // resize makes the file one byte over the limit without writing its data, so it is sparse and
    // costs no disk space.
    ASSERT_TRUE(large.resize(NativeFileIO::maxReadBytes + 1));
    large.close();
    const ReadResult read = NativeFileIO::read(path(u"large.txt"_qs));
    EXPECT_EQ(read.error.failure, FileFailure::tooLarge);
    EXPECT_FALSE(read.bytes);

    writeBytes(path(u"small.txt"_qs), "12345");
    // The second argument sets the limit for one call: five bytes fail with a limit of 4 and pass
    // with 5, so the limit is inclusive.
    EXPECT_EQ(NativeFileIO::read(path(u"small.txt"_qs), 4).error.failure, FileFailure::tooLarge);
    EXPECT_EQ(NativeFileIO::read(path(u"small.txt"_qs), 5).bytes, QByteArray("12345"));
}

TEST_F(NativeFileIOTest, AReplacedFileKeepsItsOwnerGroupAndModeAndALinkStaysALink)
{
    const QString file = path(u"a.txt"_qs);
    writeBytes(file, "old");
    const QByteArray name = QFile::encodeName(file);
    // The file is read-only, yet the replace must succeed and keep that mode.
    ASSERT_EQ(::chmod(name.constData(), 0444), 0);
    // Giving the file other ids needs root; the owner and group checks run only when that worked.
    const bool gaveAway = ::geteuid() == 0 && ::chown(name.constData(), 1234, 5678) == 0;
    ASSERT_TRUE(QFile::link(file, path(u"link.txt"_qs)));

    // Writing through the link must change the target and leave the link as a link.
    ASSERT_TRUE(NativeFileIO::write(path(u"link.txt"_qs), "new", keepFolder()).ok());
    EXPECT_EQ(readBytes(file), "new");
    EXPECT_EQ(kindOf(u"link.txt"_qs), mode_t(S_IFLNK));
    struct stat status;
    ASSERT_EQ(::stat(name.constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
    if (gaveAway) {
        EXPECT_EQ(status.st_uid, 1234u);
        EXPECT_EQ(status.st_gid, 5678u);
    }
}

// The old content of a file written in place, and the new one, of sizes that take a while.
struct InPlaceContents {
    // 3 MiB plus an end marker; the markers make a copy cut off part way differ from both whole
    // contents.
    QByteArray old = QByteArray(3 << 20, 'o') + "old end";
    // 20 MiB, so one in-place write takes long enough to be killed in the middle.
    QByteArray fresh = QByteArray(20 << 20, 'n') + "new end";
};

// Runs `write` in a child process, ended after `limit` with `rlimit` (bytes) set, or killed
// after `killAfter`; gives the child's wait status.
int runChild(const std::function<bool()> &write, std::optional<rlim_t> sizeLimit,
             std::optional<std::chrono::microseconds> killAfter)
{
    // The child only runs write and leaves; _exit skips exit handlers and the flushing of
    // inherited stdio buffers, so the child does not repeat the parent's output or cleanup.
    const pid_t child = ::fork();
    if (child == 0) {
        // With SIGXFSZ ignored, passing RLIMIT_FSIZE makes the write fail with an error instead of
        // killing the child, so the writer sees it as a failed write.
        if (sizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{*sizeLimit, *sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::_exit(write() ? 0 : 1);
    }
    // If the child has already ended, the kill lands on a process not yet reaped and has no
    // effect; waitpid still collects its status.
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST_F(NativeFileIOTest, AnInPlaceWriteKilledMidWayLeavesTheOldContentOrGetsItBack)
{
    const InPlaceContents contents;
    const QString file = path(u"a.txt"_qs);
    const auto writeInPlace = [&] {
        return NativeFileIO::writeInPlace(file, contents.fresh, keepFolder()).ok();
    };
    // One whole write gives the time over which the kills are spread.
    writeBytes(file, contents.old);
    const auto start = std::chrono::steady_clock::now();
    // The first run is never killed and times a whole write, over which the kills are then spread.
    ASSERT_EQ(runChild(writeInPlace, std::nullopt, std::nullopt), 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_EQ(readBytes(file), contents.fresh);

    int interrupted = 0;
    constexpr int attempts = 8;
    // Attempt k kills at (2k + 1) / 16 of the whole time: with 160 ms that is 10, 30, ... up to
    // 150 ms, each in the middle of its sixteenth.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        SCOPED_TRACE(attempt);
        writeBytes(file, contents.old);
        const int status =
            runChild(writeInPlace, std::nullopt, whole * (2 * attempt + 1) / (2 * attempts));
        // The kept copies are listed before the file is read, since restoring them changes it.
        const QList<KeptCopy> kept = NativeFileIO::keptCopies(keepFolder());
        const QByteArray left = readBytes(file);
        // Only counted for the report: a kill that left neither whole content shows the write
        // really was cut part way.
        if (WIFSIGNALED(status) && left != contents.old && left != contents.fresh)
            ++interrupted;
        // What the next start offers back: the old content, in full.
        for (const KeptCopy &copy : kept) {
            EXPECT_EQ(copy.target, file);
            ASSERT_TRUE(NativeFileIO::restoreKeptCopy(copy));
        }
        const QByteArray now = readBytes(file);
        // After any kill and restore the file holds one whole content, never a mixture.
        EXPECT_TRUE(now == contents.old || now == contents.fresh) << "size " << now.size();
        // Restoring a kept copy also removes it, so none are left for the next start.
        EXPECT_TRUE(NativeFileIO::keptCopies(keepFolder()).isEmpty());
    }
    std::cout << "in-place writes of " << whole.count() / 1000 << " ms killed with the file "
              << "half written: " << interrupted << " of " << attempts << "\n";
}

TEST_F(NativeFileIOTest, AWriteOnAFullFileSystemLeavesTheOldContent)
{
    // RLIMIT_FSIZE makes any write past 1 MiB fail as a full disk does, part way through.
    const InPlaceContents contents{QByteArray(100 << 10, 'o'), QByteArray(2 << 20, 'n')};
    const QString file = path(u"a.txt"_qs);
    // Both paths are tried: the in-place write and the replacing write.
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "replaced");
        writeBytes(file, contents.old);
        // Old content of 100 KiB fits under the 1 MiB limit, but the new 2 MiB does not, so each
        // write fails part way.
        const int status = runChild(
            [&] {
                const WriteResult result =
                    inPlace ? NativeFileIO::writeInPlace(file, contents.fresh, keepFolder())
                            : NativeFileIO::write(file, contents.fresh, keepFolder());
                return result.error.failure == FileFailure::diskFull;
            },
            rlim_t(1 << 20), std::nullopt);
        // Exiting normally rather than by a signal shows that SIGXFSZ was ignored and the writer
        // returned.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure is named a full disk";
        EXPECT_EQ(readBytes(file), contents.old);
        EXPECT_TRUE(NativeFileIO::keptCopies(keepFolder()).isEmpty());
        // Hidden entries are listed too, so a leftover dot-named temporary file would show here;
        // only the original file may remain.
        EXPECT_EQ(
            QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{u"a.txt"_qs});
    }
}
#endif

} // namespace
} // namespace quilvane
