/*
 * Reads a whole input stream into memory under a byte limit, returning either the bytes or a
 * message for the user.
 */
#include "tools/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#define fileno _fileno
#endif

namespace quilvane::tools {

namespace {

std::string tooLargeMessage(const std::string &name, std::size_t limit)
{
    // With the default limit the message reads "268435456 bytes (256 MiB)".
    return name + ": input larger than " + std::to_string(limit) + " bytes ("
           + std::to_string(limit >> 20) + " MiB), the most this program takes";
}

} // namespace

std::variant<std::string, InputError> readInput(std::FILE *file, const std::string &name,
                                                std::size_t limit)
{
    struct stat status;
    // When fstat fails, both checks are skipped and the read loop decides.
    if (::fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode))
        return InputError{name + ": is a directory"};
    // Only a regular file's size is trusted in advance; pipes and devices are measured while they
    // are read.
    if (::fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode)
        && std::size_t(status.st_size) > limit)
        return InputError{tooLargeMessage(name, limit)};
    try {
        std::string bytes;
        char buffer[1 << 16];
        std::size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            // Checked before appending, so the held bytes never exceed the limit. With a limit of
            // 100, 90 bytes held and 20 more read, the input is refused.
            if (bytes.size() + count > limit)
                return InputError{tooLargeMessage(name, limit)};
            bytes.append(buffer, count);
        }
        if (std::ferror(file))
            return InputError{name + ": " + std::generic_category().message(errno)};
        return bytes;
    } catch (const std::bad_alloc &) {
        // Growing the string can throw; this turns that into an error message.
        return InputError{name + ": not enough memory to read the input"};
    }
}

} // namespace quilvane::tools
