#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <variant>

namespace quilvane::tools {

// The largest input the command-line tools take: 256 MiB, the editor's own limit. A text that
// large already needs more than a gigabyte once decoded, converted and laid out.
constexpr std::size_t maxInputBytes = std::size_t(256) << 20;

// Why an input could not be read; `message` is for the user, without the program name.
struct InputError {
    std::string message;
};

// Reads all of `file` (a file, a pipe or a device), at most `limit` bytes: a regular file
// larger than that is refused before a byte is read, and any other input as soon as it has
// given more, so an endless source such as /dev/zero cannot fill the memory. `name` names the
// input in the message.
std::variant<std::string, InputError> readInput(std::FILE *file, const std::string &name,
                                                std::size_t limit = maxInputBytes);

} // namespace quilvane::tools
