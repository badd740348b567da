// quilvane-convert: converts whole files of traditional Mongolian text between standard Unicode
// and the Menksoft glyph code, for people who convert documents outside the editor.
//
// Reads UTF-8 (with or without a byte-order mark) from a file or standard input and writes UTF-8
// without a mark to standard output or to a file. Exit status: 0 on success, 1 when reading,
// decoding or writing fails, 2 on wrong usage.

#include "code_conversion/menksoft/menksoft_to_unicode.h"
#include "code_conversion/unicode/unicode_to_menksoft.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <random>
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

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

constexpr std::string_view programName = "quilvane-convert";

constexpr std::string_view usageLine =
    "Usage: quilvane-convert to-menksoft|to-unicode [FILE] [-o OUT]\n";

constexpr std::string_view helpText =
    "Converts traditional Mongolian text between standard Unicode and the Menksoft glyph code.\n"
    "\n"
    "  to-menksoft   convert Unicode Mongolian to Menksoft glyph codes\n"
    "  to-unicode    convert Menksoft glyph codes to Unicode Mongolian\n"
    "  FILE          the UTF-8 text to convert, with or without a byte-order mark;\n"
    "                standard input when FILE is missing or \"-\"\n"
    "  -o OUT        write the result to OUT instead of standard output; OUT is replaced\n"
    "                only when the whole conversion succeeds\n"
    "  -h, --help    show this help and exit\n"
    "\n"
    "The result is UTF-8 without a byte-order mark. Input that is not valid UTF-8 is refused\n"
    "with the byte offset of the first invalid sequence.\n"
    "Exit status: 0 on success, 1 when reading, decoding or writing fails, 2 on wrong usage.\n";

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

ParseResult parseArguments(int argc, char **argv)
{
    std::optional<Direction> direction;
    std::optional<std::string> input;
    std::optional<std::string> output;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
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
            if (output)
                return UsageError{"-o given more than once"};
            if (i + 1 >= argc)
                return UsageError{"-o needs a file name"};
            output = argv[++i];
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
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
    if (output && output->empty())
        return UsageError{"-o needs a file name"};
    Options options;
    options.direction = *direction;
    if (input && *input != "-")
        options.input = input;
    options.output = output;
    return options;
}

void printError(std::string_view message)
{
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(programName.size()), programName.data(),
                 static_cast<int>(message.size()), message.data());
}

std::string systemMessage(int error)
{
    return std::generic_category().message(error);
}

std::optional<std::string> readAll(std::FILE *file)
{
    std::string bytes;
    char buffer[1 << 16];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, count);
    if (std::ferror(file))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> readInput(const Options &options)
{
    if (!options.input) {
        auto bytes = readAll(stdin);
        if (!bytes)
            printError("cannot read standard input");
        return bytes;
    }
    const std::string &path = *options.input;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        printError(path + ": is a directory");
        return std::nullopt;
    }
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        printError(path + ": " + systemMessage(errno));
        return std::nullopt;
    }
    auto bytes = readAll(file);
    if (!bytes)
        printError(path + ": " + systemMessage(errno));
    std::fclose(file);
    return bytes;
}

// UTF-8 decoding that accepts only well-formed sequences: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF, no truncated sequence.
struct DecodeResult {
    std::u16string text;
    std::optional<std::size_t> errorOffset; // of the first byte of the first invalid sequence
};

DecodeResult decodeUtf8(std::string_view bytes)
{
    DecodeResult result;
    result.text.reserve(bytes.size());
    std::size_t pos = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3;
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    while (pos < bytes.size()) {
        const unsigned char lead = byteAt(pos);
        if (lead < 0x80) {
            result.text += static_cast<char16_t>(lead);
            ++pos;
            continue;
        }
        std::size_t length = 0;
        char32_t value = 0;
        unsigned char low = 0x80; // allowed range of the second byte
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0; // overlong below
            else if (lead == 0xED)
                high = 0x9F; // surrogates above
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90; // overlong below
            else if (lead == 0xF4)
                high = 0x8F; // beyond U+10FFFF above
        } else {
            result.errorOffset = pos;
            return result;
        }
        if (pos + length > bytes.size()) {
            result.errorOffset = pos;
            return result;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char trail = byteAt(pos + k);
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            if (trail < min || trail > max) {
                result.errorOffset = pos;
                return result;
            }
            value = (value << 6) | (trail & 0x3F);
        }
        if (value >= 0x10000) {
            value -= 0x10000;
            result.text += static_cast<char16_t>(0xD800 + (value >> 10));
            result.text += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            result.text += static_cast<char16_t>(value);
        }
        pos += length;
    }
    return result;
}

// A surrogate without its partner cannot come from valid input; it is written as U+FFFD so that
// the output stays valid UTF-8.
std::string encodeUtf8(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

bool writeStandardOutput(std::string_view bytes)
{
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()
                         && std::fflush(stdout) == 0;
    if (!written)
        printError("cannot write standard output: " + systemMessage(errno));
    return written;
}

// Writes a new file beside `path` and renames it over `path`, so that a failure leaves no
// partial file and an existing file as it was.
bool writeFileReplacing(const std::string &path, std::string_view bytes)
{
    const fs::path target(path);
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        printError(path + ": is a directory");
        return false;
    }
    std::random_device seed;
    std::mt19937_64 random(seed());
    fs::path temporary;
    std::FILE *file = nullptr;
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        temporary = target;
        temporary += ".tmp-" + std::to_string(random() % 1000000000);
        file = std::fopen(temporary.c_str(), "wbx"); // fails when the name is taken
    }
    if (!file) {
        printError(path + ": cannot create a temporary file beside it: " + systemMessage(errno));
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    const int writeError = errno;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        printError(path + ": " + systemMessage(writeError));
        fs::remove(temporary, ec);
        return false;
    }
    // Keep the permissions of the file that is replaced.
    if (const auto status = fs::status(target, ec); !ec && fs::exists(status))
        fs::permissions(temporary, status.permissions(), ec);
    fs::rename(temporary, target, ec);
    if (ec) {
        printError(path + ": " + ec.message());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

int run(const Options &options)
{
    const std::optional<std::string> bytes = readInput(options);
    if (!bytes)
        return exitFailure;
    const DecodeResult decoded = decodeUtf8(*bytes);
    if (decoded.errorOffset) {
        const std::string source = options.input ? *options.input : "standard input";
        printError(source + ": invalid UTF-8 at byte offset " + std::to_string(*decoded.errorOffset));
        return exitFailure;
    }
    const std::u16string converted = options.direction == Direction::toMenksoft
                                         ? quilvane::convertUnicodeToMenksoft(decoded.text)
                                         : quilvane::convertMenksoftToUnicode(decoded.text);
    const std::string output = encodeUtf8(converted);
    const bool written = options.output ? writeFileReplacing(*options.output, output)
                                        : writeStandardOutput(output);
    return written ? 0 : exitFailure;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    // Text mode would turn LF into CR LF and stop reading at a Ctrl+Z byte.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const ParseResult parsed = parseArguments(argc, argv);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        std::fputs(usageLine.data(), stdout);
        std::fputs("\n", stdout);
        std::fputs(helpText.data(), stdout);
        return 0;
    }
    if (const auto *error = std::get_if<UsageError>(&parsed)) {
        printError(error->message);
        std::fputs(usageLine.data(), stderr);
        std::fputs("Try 'quilvane-convert --help' for more information.\n", stderr);
        return exitUsage;
    }
    try {
        return run(std::get<Options>(parsed));
    } catch (const std::exception &e) {
        printError(e.what()); // out of memory and the like
        return exitFailure;
    }
}
