#include "tools/output_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#endif

namespace quilvane::tools {

namespace {

std::string systemMessage(int error)
{
    return std::generic_category().message(error);
}

} // namespace

#ifdef _WIN32

std::optional<std::string> writeOutputFile(const std::string &path, std::string_view bytes)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (fs::is_directory(target, ec))
        return "is a directory";
    fs::path temporary = target;
    temporary += ".quilvane-tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            fs::remove(temporary, ec);
            return "cannot write";
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return ec.message();
    }
    return std::nullopt;
}

bool isSameFile(const std::string &input, const std::string &output)
{
    std::error_code ec;
    return !input.empty() && std::filesystem::equivalent(input, output, ec) && !ec;
}

void removeTemporaryOnInterrupt() {}

#else

namespace {

// The temporary file being written, for the signal handler; set and cleared with the signals
// blocked, so the handler never sees half a name.
char temporaryName[PATH_MAX + 1];
volatile sig_atomic_t hasTemporary = 0;

constexpr int interruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onInterrupt(int signal)
{
    if (hasTemporary)
        ::unlink(temporaryName);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Blocks the interrupt signals while it lives.
class InterruptsBlocked {
public:
    InterruptsBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : interruptSignals)
            sigaddset(&set, signal);
        ::sigprocmask(SIG_BLOCK, &set, &m_previous);
    }
    ~InterruptsBlocked() { ::sigprocmask(SIG_SETMASK, &m_previous, nullptr); }
    InterruptsBlocked(const InterruptsBlocked &) = delete;
    InterruptsBlocked &operator=(const InterruptsBlocked &) = delete;

private:
    sigset_t m_previous;
};

std::optional<std::string> writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return systemMessage(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

// The descriptor an output name stands for when it names one of this process's open
// descriptors (/dev/stdout, /dev/fd/1, /proc/self/fd/1); such a name is a link into /proc,
// and following it to a file would replace the file behind the descriptor.
std::optional<int> openDescriptorOf(const std::string &path)
{
    if (path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
            int fd = 0;
            for (std::size_t i = prefix.size(); i < path.size(); ++i) {
                if (path[i] < '0' || path[i] > '9' || fd > 100000)
                    return std::nullopt;
                fd = fd * 10 + (path[i] - '0');
            }
            return fd;
        }
    }
    return std::nullopt;
}

struct ResolvedOutput {
    std::string path;      // where the bytes go: the end of the chain of links
    std::optional<int> fd; // an open descriptor named instead of a file
};

// Follows symbolic links from `path` to the name of what they point at, which may not exist.
std::optional<std::string> resolveLinks(std::string path, ResolvedOutput &resolved)
{
    for (int hop = 0; hop < 40; ++hop) {
        if (const auto fd = openDescriptorOf(path)) {
            resolved.fd = fd;
            return std::nullopt;
        }
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            resolved.path = path;
            return std::nullopt;
        }
        char target[PATH_MAX + 1];
        const ssize_t length = ::readlink(path.c_str(), target, PATH_MAX);
        if (length < 0)
            return systemMessage(errno);
        std::string next(target, static_cast<std::size_t>(length));
        if (next.empty() || next.front() != '/') {
            const std::size_t slash = path.rfind('/');
            next = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
        }
        path = std::move(next);
    }
    return systemMessage(ELOOP);
}

std::optional<std::string> writeInto(const std::string &path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return systemMessage(errno);
    std::optional<std::string> error = writeAll(fd, bytes);
    if (::close(fd) != 0 && !error)
        error = systemMessage(errno);
    return error;
}

void forgetTemporary(bool remove)
{
    InterruptsBlocked blocked;
    if (remove && hasTemporary)
        ::unlink(temporaryName);
    hasTemporary = 0;
}

std::optional<std::string> replaceFile(const std::string &path, const struct stat *existing,
                                       std::string_view bytes)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    const std::string pattern = folder + "/.quilvane-XXXXXX";
    if (pattern.size() > PATH_MAX)
        return systemMessage(ENAMETOOLONG);
    int fd = -1;
    {
        InterruptsBlocked blocked;
        std::memcpy(temporaryName, pattern.c_str(), pattern.size() + 1);
        fd = ::mkostemp(temporaryName, O_CLOEXEC);
        if (fd < 0)
            return "cannot create a temporary file beside it: " + systemMessage(errno);
        hasTemporary = 1;
    }
    // The new file keeps the mode and owner of the one it replaces; a new name gets the mode a
    // plain creation would give.
    if (existing) {
        ::fchmod(fd, existing->st_mode & 07777);
        if (::geteuid() == 0)
            (void)::fchown(fd, existing->st_uid, existing->st_gid);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    std::optional<std::string> error = writeAll(fd, bytes);
    if (!error && ::fsync(fd) != 0)
        error = systemMessage(errno);
    if (::close(fd) != 0 && !error)
        error = systemMessage(errno);
    if (error) {
        forgetTemporary(true);
        return error;
    }
    {
        InterruptsBlocked blocked;
        if (::rename(temporaryName, path.c_str()) != 0) {
            error = systemMessage(errno);
            ::unlink(temporaryName);
        }
        hasTemporary = 0;
    }
    if (!error) {
        // The rename itself reaches the disk with the folder.
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0) {
            ::fsync(folderFd);
            ::close(folderFd);
        }
    }
    return error;
}

} // namespace

std::optional<std::string> writeOutputFile(const std::string &path, std::string_view bytes)
{
    if (path.empty())
        return systemMessage(ENOENT);
    ResolvedOutput resolved;
    if (auto error = resolveLinks(path, resolved))
        return error;
    if (resolved.fd)
        return writeAll(*resolved.fd, bytes);
    struct stat status;
    if (::stat(resolved.path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return systemMessage(errno);
        return replaceFile(resolved.path, nullptr, bytes);
    }
    if (S_ISDIR(status.st_mode))
        return systemMessage(EISDIR);
    if (!S_ISREG(status.st_mode))
        return writeInto(resolved.path, bytes);
    return replaceFile(resolved.path, &status, bytes);
}

bool isSameFile(const std::string &input, const std::string &output)
{
    struct stat in;
    struct stat out;
    if ((input.empty() ? ::fstat(0, &in) : ::stat(input.c_str(), &in)) != 0)
        return false;
    // Only a regular file can be overwritten; a terminal or pipe on both sides is no clash.
    ResolvedOutput resolved;
    if (resolveLinks(output, resolved))
        return false;
    const int statted =
        resolved.fd ? ::fstat(*resolved.fd, &out) : ::stat(resolved.path.c_str(), &out);
    return statted == 0 && S_ISREG(in.st_mode) && S_ISREG(out.st_mode) && in.st_dev == out.st_dev
           && in.st_ino == out.st_ino;
}

void removeTemporaryOnInterrupt()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (const int signal : interruptSignals) {
        // A signal the caller chose to ignore (nohup) stays ignored.
        struct sigaction previous {};
        ::sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

#endif

} // namespace quilvane::tools
