#include "services/native_file_io.h"

#include "services/file_service_fakes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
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
    void SetUp() override
    {
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", m_oldTmp); }

    QString fixedFolder() const
    {
        return m_tmp.filePath(u"quilvane-"_qs + QString::number(::geteuid()));
    }

    QTemporaryDir m_tmp;
    QTemporaryDir m_elsewhere;
    QByteArray m_oldTmp;
};

struct FolderStatus {
    bool isLink = true;
    bool isFolder = false;
    uid_t owner = 0;
    mode_t mode = 0;
};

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
    const auto planted = [this](const char *what) {
        const QByteArray fixed = QFile::encodeName(fixedFolder());
        const std::string kind = what;
        if (kind == "link to a folder elsewhere")
            return QFile::link(m_elsewhere.path(), fixedFolder());
        if (kind == "folder open to everyone")
            return ::mkdir(fixed.constData(), 0700) == 0 && ::chmod(fixed.constData(), 0777) == 0;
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
        QDir(fixedFolder()).removeRecursively();
        QFile::remove(fixedFolder());
        ASSERT_TRUE(planted(what));

        QString error;
        const std::optional<QString> copy =
            NativeFileIO::writeTemporaryCopy(u"a.txt"_qs, u"\u1820"_qs, &error);
        ASSERT_TRUE(copy) << error.toStdString();
        EXPECT_EQ(readBytes(*copy), "\xE1\xA0\xA0");
        const QString folder = QFileInfo(*copy).path();
        EXPECT_EQ(QFileInfo(folder).path(), m_tmp.path());
        const FolderStatus status = statusOf(folder);
        EXPECT_FALSE(status.isLink);
        EXPECT_TRUE(status.isFolder);
        EXPECT_EQ(status.owner, ::geteuid());
        EXPECT_EQ(status.mode, 0700u);
        EXPECT_EQ(folder == fixedFolder(), std::string(what) == "nothing");
        EXPECT_TRUE(QDir(m_elsewhere.path()).isEmpty());

        // A second copy reuses the folder and replaces the file.
        ASSERT_TRUE(NativeFileIO::writeTemporaryCopy(u"a.txt"_qs, u"b"_qs, &error));
        EXPECT_EQ(readBytes(*copy), "b");
        QDir(folder).removeRecursively();
    }
}

TEST_F(NativeFileIOTemporaryCopyTest, ANonRegularFileAtTheNameIsRefused)
{
    const std::optional<QString> folder = NativeFileIO::privateTemporaryFolder(nullptr);
    ASSERT_TRUE(folder);
    writeBytes(m_elsewhere.filePath(u"target.txt"_qs), "keep");
    ASSERT_TRUE(QFile::link(m_elsewhere.filePath(u"target.txt"_qs), *folder + u"/link.txt"_qs));
    ASSERT_EQ(::mkfifo(QFile::encodeName(*folder + u"/pipe.txt"_qs).constData(), 0600), 0);
    ASSERT_TRUE(QDir(*folder).mkdir(u"folder.txt"_qs));

    for (const QString &name : {u"link.txt"_qs, u"pipe.txt"_qs, u"folder.txt"_qs, u""_qs,
                               u".."_qs, u"../escape.txt"_qs}) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        EXPECT_FALSE(NativeFileIO::writeTemporaryCopy(name, u"text"_qs, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(readBytes(m_elsewhere.filePath(u"target.txt"_qs)), "keep");
    EXPECT_FALSE(QFileInfo::exists(m_tmp.filePath(u"escape.txt"_qs)));
}
#endif

} // namespace
} // namespace quilvane
