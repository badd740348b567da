#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quilvane::tools {

// Writing the result of a command-line tool to the file the user named.
//
// - A regular file (or a name not taken yet) is replaced whole: the bytes go to a new file
//   beside it, are flushed to disk, and that file is renamed over the old one, so a failure or
//   an interruption leaves the old file as it was and no temporary behind.
// - A symbolic link keeps being a link: the file it points to is replaced as above.
// - Anything else that exists (a pipe, a device such as /dev/null, an open descriptor named
//   /dev/stdout or /proc/self/fd/N) is written into directly, never replaced.
// - A folder is refused.
//
// Each function gives the message of its failure, without the path, or none on success.
std::optional<std::string> writeOutputFile(const std::string &path, std::string_view bytes);

// Whether `output` names the file `input` names, after following links; `input` empty means
// standard input. False when either does not exist.
bool isSameFile(const std::string &input, const std::string &output);

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary file that writeOutputFile is writing
// before the program ends as the signal asks. Call once at start.
void removeTemporaryOnInterrupt();

} // namespace quilvane::tools
