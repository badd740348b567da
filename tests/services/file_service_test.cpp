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

const QString saveTitle = QStringLiteral("ᠬᠠᠳᠠᠭᠠᠯᠠᠬᠤ");
const QString defaultName = QStringLiteral("ᠨᠡᠷᠡᠢᠳᠦᠯ_ᠦᠭᠡᠢ.txt");
const QString utf8Bom = QStringLiteral("UTF-8 (BOM)");
const QString utf16Le = QStringLiteral("UTF-16 LE");
const QString utf16Be = QStringLiteral("UTF-16 BE");
const QString utf8 = QStringLiteral("UTF-8");
const QString latin1 = QStringLiteral("Latin-1");

TEST(FileServiceTest, DecodesEveryEncodingByItsMark)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
        QString encoding;
    } cases[] = {
        {"utf8 mark", "\xEF\xBB\xBF" "A", u"A"_qs, utf8Bom},
        {"utf16 le", QByteArray("\xFF\xFE" "A\0", 4), u"A"_qs, utf16Le},
        {"utf16 be", QByteArray("\xFE\xFF\0A", 4), u"A"_qs, utf16Be},
        {"plain ascii", "A", u"A"_qs, utf8},
        {"utf8 without mark", "\xC3\xA9", u"\u00E9"_qs, utf8},
        {"latin1 fallback", "\xE9", u"\u00E9"_qs, latin1},
        {"empty file", "", QString(), utf8},
        {"le odd trailing byte dropped", QByteArray("\xFF\xFE" "A\0B", 5), u"A"_qs,
         utf16Le},
        {"be odd trailing byte dropped", QByteArray("\xFE\xFF\0AB", 5), u"A"_qs,
         utf16Be},
        {"be mark alone", "\xFE\xFF", QString(), utf16Be},
        {"le mark alone", "\xFF\xFE", QString(), utf16Le},
        {"unpaired surrogate kept", QByteArray("\xFF\xFE\x00\xD8", 4),
         QString(QChar(char16_t(0xD800))), utf16Le},
        {"second utf8 mark is text", "\xEF\xBB\xBF\xEF\xBB\xBF" "A", u"\uFEFFA"_qs,
         utf8Bom},
        {"half a mark is latin1", "\xEF\xBB", u"\u00EF\u00BB"_qs, latin1},
        {"utf16 without mark", QByteArray("A\0", 2), QStringView(u"A\0", 2).toString(), utf8},
        {"overlong utf8 is latin1", "\xC0\x80", u"\u00C0\u0080"_qs, latin1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DecodedContent> decoded = FileService::decodeBytes(c.bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->text, c.text);
        EXPECT_EQ(decoded->encoding, c.encoding);
    }
}

TEST(FileServiceTest, InvalidUtf8AfterMarkFailsWithoutFallback)
{
    QString error;
    EXPECT_FALSE(FileService::decodeBytes("\xEF\xBB\xBF\xC3(", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(FileServiceTest, PathsWithAForwardSlashMarkerAreTemporary)
{
    const struct {
        QString path;
        bool temporary;
    } cases[] = {
        {u"/tmp/a.txt"_qs, true},
        {u"/var/mobile/Inbox/a.txt"_qs, true},
        {u"/data/cache/a.txt"_qs, true},
        {u"C:\\Users\\u\\AppData\\Local\\Temp\\a.txt"_qs, false},
        {u"/home/u/TMP/a.txt"_qs, false}, // markers are case-sensitive
        {u"/home/u/tmpfiles/a.txt"_qs, false},
        {u"tmp/a.txt"_qs, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(FileService::isTemporaryPath(c.path), c.temporary);
    }
}

class FileServiceFileTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir = testing::makeScratchDir();
    FakeFileDialogs m_dialogs;
    FileService m_service{m_dialogs};
    LogCapture m_log;
};

TEST_F(FileServiceFileTest, ReadFileDecodesAndKeepsThePath)
{
    writeBytes(path("a.txt"), QByteArray("\xFF\xFE" "A\0", 4));
    EXPECT_EQ(m_service.readFile(path("a.txt")),
              (FileOpenResult{u"A"_qs, path("a.txt"), utf16Le}));
    EXPECT_TRUE(m_log.lines().isEmpty());
}

TEST_F(FileServiceFileTest, ReadFileFailuresGiveNoneWithTheirLogLine)
{
    writeBytes(path("broken.txt"), "\xEF\xBB\xBF\xFF");
    QDir(m_dir.path()).mkdir("folder");

    EXPECT_FALSE(m_service.readFile(path("missing.txt")));
    EXPECT_TRUE(m_log.lines().isEmpty()) << "a missing file is not an error";

    EXPECT_FALSE(m_service.readFile(path("folder")));
    ASSERT_EQ(m_log.lines().size(), 1);
    EXPECT_TRUE(m_log.lines()[0].startsWith(u"NativeFileIO.readFileBytes 错误: "_qs));

    m_log.lines().clear();
    EXPECT_FALSE(m_service.readFile(path("broken.txt")));
    ASSERT_EQ(m_log.lines().size(), 1);
    EXPECT_TRUE(m_log.lines()[0].startsWith(u"FileService.readFile 错误: "_qs));

#ifdef Q_OS_UNIX
    // A pipe without a writer would block a plain read forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.txt")).constData(), 0600), 0);
    m_log.lines().clear();
    EXPECT_FALSE(m_service.readFile(path("pipe.txt")));
    ASSERT_EQ(m_log.lines().size(), 1);
    EXPECT_TRUE(m_log.lines()[0].startsWith(u"NativeFileIO.readFileBytes 错误: "_qs));
#endif
}

TEST_F(FileServiceFileTest, OpenFileAsksForATextFileAndReadsIt)
{
    writeBytes(path("a.txt"), "\xEF\xBB\xBF" "A");
    m_dialogs.willChoose(path("a.txt"));
    EXPECT_EQ(m_service.openFile(), (FileOpenResult{u"A"_qs, path("a.txt"), utf8Bom}));
    ASSERT_EQ(m_dialogs.openRequests.size(), 1);
    EXPECT_EQ(m_dialogs.openRequests[0], QStringList{u"txt"_qs});
}

TEST_F(FileServiceFileTest, OpenFileGivesNoneOnCancelAndOnAnUnreadableFile)
{
    m_dialogs.willCancel();
    EXPECT_FALSE(m_service.openFile());
    EXPECT_TRUE(m_log.lines().isEmpty());

    writeBytes(path("broken.txt"), "\xEF\xBB\xBF\xC3");
    m_dialogs.willChoose(path("broken.txt"));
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
    writeBytes(file, "\xEF\xBB\xBF" "old and longer");
    EXPECT_EQ(m_service.save(u"\u1820b"_qs, file), (SaveResult{true, file}));
    EXPECT_EQ(readBytes(file), "\xE1\xA0\xA0" "b");
    EXPECT_TRUE(m_dialogs.saveRequests.empty());
    EXPECT_EQ(m_log.lines(), (QStringList{u"NativeFileIO: 正在写入文件 "_qs + file,
                                          u"NativeFileIO: 写入完成 "_qs + file}));
}

TEST_F(FileServiceFileTest, SaveFallsBackToTheDialogWhenThePathCannotBeWritten)
{
    writeBytes(path("plain"), "a file, not a folder");
    const QString unwritable = path("plain/old.txt");
    m_dialogs.willChoose(path("new.txt"));

    EXPECT_EQ(m_service.save(u"text"_qs, unwritable), (SaveResult{true, path("new.txt")}));
    ASSERT_EQ(m_dialogs.saveRequests.size(), 1);
    EXPECT_EQ(m_dialogs.saveRequests[0].title, saveTitle);
    EXPECT_EQ(m_dialogs.saveRequests[0].suggestedName, u"old.txt"_qs);
    EXPECT_EQ(readBytes(path("new.txt")), "text");
    ASSERT_EQ(m_log.lines().size(), 3);
    EXPECT_EQ(m_log.lines()[0], u"NativeFileIO: 正在写入文件 "_qs + unwritable);
    EXPECT_TRUE(m_log.lines()[1].startsWith(u"NativeFileIO.writeFile 错误 (Path: "_qs
                                            + unwritable + u"): "_qs));
    EXPECT_EQ(m_log.lines()[2], u"FileService.saveAs: Picker完成保存: "_qs + path("new.txt"));
}

TEST_F(FileServiceFileTest, SaveOfATemporaryPathGoesThroughTheDialog)
{
    const QString temporary = u"/var/tmp/x\\a.txt"_qs;
    m_dialogs.willCancel();
    EXPECT_EQ(m_service.save(u"text"_qs, temporary), SaveResult{});
    ASSERT_EQ(m_dialogs.saveRequests.size(), 1);
    EXPECT_EQ(m_dialogs.saveRequests[0].suggestedName, u"a.txt"_qs);
    EXPECT_EQ(m_log.lines(),
              (QStringList{u"FileService.save: 临时路径 "_qs + temporary
                               + u"，转为另存为以确保持久化"_qs,
                           u"FileService.saveAs: 用户取消了保存对话框"_qs}));
}

TEST_F(FileServiceFileTest, SaveWithoutPathProposesTheDefaultName)
{
    for (const std::optional<QString> &none : {std::optional<QString>(), std::optional(QString())}) {
        m_dialogs.willCancel();
        EXPECT_FALSE(m_service.save(u"text"_qs, none).success);
    }
    ASSERT_EQ(m_dialogs.saveRequests.size(), 2);
    for (const auto &request : m_dialogs.saveRequests)
        EXPECT_EQ(request.suggestedName, defaultName);
    EXPECT_FALSE(m_log.lines().join(u'\n').contains(u"NativeFileIO"_qs)) << "nothing written";
}

TEST_F(FileServiceFileTest, SaveAsReportsAFailedWrite)
{
    writeBytes(path("plain"), "x");
    m_dialogs.willChoose(path("plain/b.txt"));
    EXPECT_EQ(m_service.saveAs(u"text"_qs, u"C:\\docs/a.txt"_qs), SaveResult{});
    EXPECT_EQ(m_dialogs.saveRequests.at(0).suggestedName, u"a.txt"_qs);
    ASSERT_EQ(m_log.lines().size(), 1);
    EXPECT_TRUE(m_log.lines()[0].startsWith(u"FileService.saveAs 错误: "_qs));
}

#ifdef Q_OS_UNIX
// Caps the size of any file this process writes, as RLIMIT_FSIZE does for every file system:
// a write past it fails with EFBIG (its signal is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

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
    m_dialogs.willCancel();

    SaveResult result;
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isSet());
        result = m_service.save(QString(64 * 1024, u'n'), file);
    }
    EXPECT_EQ(result, SaveResult{});
    EXPECT_EQ(readBytes(file), "old content");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{u"a.txt"_qs});
    ASSERT_EQ(m_log.lines().size(), 3);
    EXPECT_TRUE(m_log.lines()[1].startsWith(u"NativeFileIO.writeFile 错误 (Path: "_qs + file));
    EXPECT_EQ(m_log.lines()[2], u"FileService.saveAs: 用户取消了保存对话框"_qs);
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
    if (!everyoneCanReach(m_dir.path()))
        GTEST_SKIP() << "no folder here that an unprivileged user can reach: " << m_dir.path().toStdString();
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"locked"_qs));
    const QString file = path("locked/a.txt");
    writeBytes(file, "old content that is longer");
    ::chmod(QFile::encodeName(file).constData(), 0666);
    ::chmod(QFile::encodeName(path("locked")).constData(), 0555);
    const ino_t inode = inodeOf(file);

    std::string reason;
    const std::optional<int> failed = testing::runUnprivileged(
        [&] {
            // Ctrl+S: no dialog may open, and the save succeeds at the document's own path.
            const SaveResult result = m_service.save(u"\u1820 new"_qs, file);
            return result == SaveResult{true, file} && m_dialogs.saveRequests.empty() ? 0 : 1;
        },
        &reason);
    ::chmod(QFile::encodeName(path("locked")).constData(), 0755);
    if (!failed)
        GTEST_SKIP() << reason;
    EXPECT_EQ(*failed, 0) << reason;
    EXPECT_EQ(readBytes(file), "\xE1\xA0\xA0 new");
    EXPECT_EQ(inodeOf(file), inode) << "written in place";
    EXPECT_EQ(QDir(path("locked")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{u"a.txt"_qs});

    // Where the folder allows it, the file is still replaced whole by a new one.
    writeBytes(path("b.txt"), "old");
    const ino_t before = inodeOf(path("b.txt"));
    ASSERT_TRUE(m_service.save(u"new"_qs, path("b.txt")).success);
    EXPECT_EQ(readBytes(path("b.txt")), "new");
    EXPECT_NE(inodeOf(path("b.txt")), before) << "replaced by a rename";
}
#endif

} // namespace
} // namespace quilvane
