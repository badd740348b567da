// quilvane-convert: converts whole files of traditional Mongolian text between standard Unicode
// and the Menksoft glyph code, for people who convert documents outside the editor.
//
// Reads UTF-8 (with or without a byte-order mark) from a file or standard input and writes UTF-8
// without a mark to standard output or to a file. Exit status: 0 on success, 1 when reading,
// decoding or writing fails, 2 on wrong usage.

#include "code_conversion/menksoft/menksoft_to_unicode.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"
#include "tools/input_file.h"
#include "tools/output_file.h"
#include "tools/utf8_text.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

namespace fs = std::filesystem;

// Status for a failed read, decode or write, and for any exception that reaches main; success is
// the literal 0.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// Prefix of every message printError writes, as in "quilvane-convert: -o needs a file name".
constexpr std::string_view programName = "quilvane-convert";

// Goes to standard output before the help text, or to standard error after a usage error. main
// prints it with fputs, which needs the terminating null that the literal supplies.
constexpr std::string_view usageLine =
    "Usage: quilvane-convert to-menksoft|to-unicode [FILE] [-o OUT]\n";

constexpr std::string_view helpText =
    "Converts traditional Mongolian text between standard Unicode and the Menksoft glyph code.\n"
    "\n"
    "  to-menksoft   convert Unicode Mongolian to Menksoft glyph codes\n"
    "  to-unicode    convert Menksoft glyph codes to Unicode Mongolian\n"
    "  FILE          the UTF-8 text to convert, with or without a byte-order mark;\n"
    "                standard input when FILE is missing or \"-\"\n"
    "  -o OUT        write the result to OUT instead of standard output; a file OUT (or the\n"
    "                file a link OUT points to) is replaced only when the whole conversion\n"
    "                succeeds; a pipe or device is written into; OUT may not be FILE\n"
    "  -h, --help    show this help and exit\n"
    "\n"
    "The result is UTF-8 without a byte-order mark. Input that is not valid UTF-8 is refused\n"
    "with the byte offset of the first invalid sequence.\n"
    "Exit status: 0 on success, 1 when reading, decoding or writing fails, 2 on wrong usage.\n";

// Picks which converter run calls on the decoded text.
enum class Direction { toMenksoft, toUnicode };

struct Options {
    Direction direction = Direction::toMenksoft;
    std::optional<std::string> input;  // standard input when absent
    std::optional<std::string> output; // standard output when absent
};

struct ShowHelp {};
struct UsageError {
    std::string message;
};

using ParseResult = std::variant<Options, ShowHelp, UsageError>;

// Makes two passes. The first pass only looks for -h or --help before any "--", so help wins over
// mistakes elsewhere: "bogus --help" shows help instead of reporting an unknown conversion. The
// second pass reads options until "--". After that, every argument is positional, so "-- -o" takes
// "-o" as the conversion name or the input. A lone "-" is never an option and becomes the input,
// meaning standard input.
ParseResult parseArguments(int argc, char **argv)
{
    std::optional<Direction> direction;
    std::optional<std::string> input;
    std::optional<std::string> output;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A "--help" after "--" is a file name, not a request for help.
        if (arg == "--")
            break;
        if (arg == "-h" || arg == "--help")
            return ShowHelp{};
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "-o") {
            // A repeated -o is refused instead of letting the last one win.
            if (output)
                return UsageError{"-o given more than once"};
            // -o as the last argument has no name to take.
            if (i + 1 >= argc)
                return UsageError{"-o needs a file name"};
            output = argv[++i];
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // Only arguments longer than one character get here, so "-" falls through to the
            // positional cases.
            return UsageError{"unknown option " + std::string(arg)};
        } else if (!direction) {
            if (arg == "to-menksoft")
                direction = Direction::toMenksoft;
            else if (arg == "to-unicode")
                direction = Direction::toUnicode;
            else
                return UsageError{"unknown conversion \"" + std::string(arg)
                                  + "\" (use to-menksoft or to-unicode)"};
        } else if (!input) {
            input = std::string(arg);
        } else {
            return UsageError{"more than one input file"};
        }
    }
    if (!direction)
        return UsageError{"no conversion given"};
    // `-o ""` takes an empty name in the loop, and it is refused here.
    if (output && output->empty())
        return UsageError{"-o needs a file name"};
    Options options;
    options.direction = *direction;
    // "-" and no FILE both leave input absent, which readInput and isSameFile treat as standard
    // input.
    if (input && *input != "-")
        options.input = input;
    options.output = output;
    return options;
}

void printError(std::string_view message)
{
    // %.*s with explicit lengths prints string_views that need not end in a null.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(programName.size()), programName.data(),
                 static_cast<int>(message.size()), message.data());
}

std::string systemMessage(int error)
{
    return std::generic_category().message(error);
}

// The error from readInput is printed here. The caller only sees an absent result and returns
// exitFailure.
std::optional<std::string> readAll(std::FILE *file, const std::string &name)
{
    auto read = quilvane::tools::readInput(file, name);
    if (auto *error = std::get_if<quilvane::tools::InputError>(&read)) {
        printError(error->message);
        return std::nullopt;
    }
    return std::move(std::get<std::string>(read));
}

std::optional<std::string> readInput(const Options &options)
{
    if (!options.input)
        return readAll(stdin, "standard input");
    const std::string &path = *options.input;
    std::error_code ec;
    // A folder is reported plainly, before fopen or reading can give a less clear error. If the
    // check itself fails, ec is ignored and fopen reports the problem.
    if (fs::is_directory(path, ec)) {
        printError(path + ": is a directory");
        return std::nullopt;
    }
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        printError(path + ": " + systemMessage(errno));
        return std::nullopt;
    }
    auto bytes = readAll(file, path);
    // Closed whether the read succeeded or not.
    std::fclose(file);
    return bytes;
}

bool writeStandardOutput(std::string_view bytes)
{
    // Success needs every byte taken by fwrite and a successful flush. The flush brings out a full
    // disk or a closed pipe now, not at exit.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()
                         && std::fflush(stdout) == 0;
    if (!written)
        printError("cannot write standard output: " + systemMessage(errno));
    return written;
}

// The order keeps a failure from touching the output. The same-file check comes before any
// reading. The whole input is read, decoded and converted in memory, and only then is anything
// written. Invalid UTF-8 therefore leaves OUT as it was.
int run(const Options &options)
{
    // value_or("") passes an empty name for standard input, which isSameFile compares through
    // descriptor 0.
    if (options.output
        && quilvane::tools::isSameFile(options.input.value_or(""), *options.output)) {
        printError(*options.output
                   + ": is the input file; name another output, nothing was "
                     "written");
        return exitFailure;
    }
    const std::optional<std::string> bytes = readInput(options);
    if (!bytes)
        return exitFailure;
    const quilvane::tools::Utf8DecodeResult decoded = quilvane::tools::decodeUtf8(*bytes);
    // An offset is present only when decoding failed; it counts bytes from the start of the input
    // as read.
    if (decoded.errorOffset) {
        const std::string source = options.input ? *options.input : "standard input";
        printError(source + ": invalid UTF-8 at byte offset "
                   + std::to_string(*decoded.errorOffset));
        return exitFailure;
    }
    const std::u16string converted = options.direction == Direction::toMenksoft
                                         ? quilvane::convertUnicodeToMenksoft(decoded.text)
                                         : quilvane::convertMenksoftToUnicode(decoded.text);
    const std::string output = quilvane::tools::encodeUtf8(converted);
    if (!options.output)
        return writeStandardOutput(output) ? 0 : exitFailure;
    // writeOutputFile gives its message without the path, so the path is put in front here.
    if (const auto error = quilvane::tools::writeOutputFile(*options.output, output)) {
        printError(*options.output + ": " + *error);
        return exitFailure;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    // Text mode would turn LF into CR LF and stop reading at a Ctrl+Z byte.
    _setmode(_fileno(stdin), _O_BINARY);
    // Same reason for stdout: without binary mode every LF written would become CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Installed before anything can create a temporary output file, so SIGINT, SIGTERM or SIGHUP
    // during the write removes it.
    quilvane::tools::removeTemporaryOnInterrupt();
    const ParseResult parsed = parseArguments(argc, argv);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        // Help goes to standard output and exits 0: the usage line, a blank line, then the text.
        std::fputs(usageLine.data(), stdout);
        std::fputs("\n", stdout);
        std::fputs(helpText.data(), stdout);
        return 0;
    }
    if (const auto *error = std::get_if<UsageError>(&parsed)) {
        printError(error->message);
        std::fputs(usageLine.data(), stderr);
        std::fputs("Try 'quilvane-convert --help' for more information.\n", stderr);
        // Wrong usage exits 2, distinct from the 1 of a failed conversion.
        return exitUsage;
    }
    try {
        // std::get cannot throw here, because the other two alternatives have already returned.
        return run(std::get<Options>(parsed));
    } catch (const std::exception &e) {
        printError(e.what()); // out of memory and the like
        return exitFailure;
    }
}
