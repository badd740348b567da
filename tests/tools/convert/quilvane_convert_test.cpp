#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the converter binary through the shell with files for its standard streams.
class QuilvaneConvertTest : public ::testing::Test {
protected:
    struct Result {
        int status = -1;
        std::string out;
        std::string err;
    };

    void SetUp() override
    {
        m_dir = fs::temp_directory_path()
                / ("quilvane_convert_test_"
                   + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_"
                   + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }

    void TearDown() override { fs::remove_all(m_dir); }

    fs::path path(const std::string &name) const { return m_dir / name; }

    fs::path write(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    static std::string read(const fs::path &file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // `arguments` go to the shell as they are; standard input comes from `input`, or from
    // `inputFile` when that is given.
    Result run(const std::string &arguments, const std::string &input = {},
               const std::optional<fs::path> &inputFile = {}) const
    {
        const fs::path in = inputFile ? *inputFile : write("stdin", input);
        std::string command = std::string("'") + QUILVANE_CONVERT_PATH + "' " + arguments + " <'"
                              + in.string() + "' >'" + path("stdout").string() + "' 2>'"
                              + path("stderr").string() + "'";
        const int raw = std::system(command.c_str());
        Result result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = read(path("stdout"));
        result.err = read(path("stderr"));
        return result;
    }

    std::string quoted(const fs::path &file) const { return "'" + file.string() + "'"; }

    fs::path m_dir;
};

// ᠨᠠ (NA A) and ᠮᠠ (MA A) with an NNBSP suffix ᠤᠨ, and their Menksoft codes, in UTF-8.
const std::string unicodeText = "\xE1\xA0\xA8\xE1\xA0\xA0 \xE1\xA0\xAE\xE1\xA0\xA0\xE2\x80\xAF"
                                "\xE1\xA0\xA4\xE1\xA0\xA8\n";
const std::string menksoftText = "\xEE\x8A\xB3\xEE\x89\xA8 \xEE\x8B\xB2\xEE\x89\xA8\xEE\x89\xA3"
                                 "\xEE\x8A\x92\xEE\x8A\xB5\n";
// What the Menksoft text decodes to: the Unicode text again, the suffix after its NNBSP.
const std::string &unicodeBack = unicodeText;
const std::string bom = "\xEF\xBB\xBF";

TEST_F(QuilvaneConvertTest, ConvertsFilesAndStandardStreams)
{
    const fs::path unicodeFile = write("u.txt", unicodeText);
    const fs::path bomFile = write("bom.txt", bom + unicodeText);
    const fs::path menksoftFile = write("m.txt", menksoftText);

    for (const fs::path &file : {unicodeFile, bomFile}) {
        const Result r = run("to-menksoft " + quoted(file));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, menksoftText); // no mark in the output
    }

    Result r = run("to-unicode", bom + menksoftText);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, unicodeBack);

    r = run("to-unicode - -o " + quoted(path("out.txt")), menksoftText);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read(path("out.txt")), unicodeBack);

    // An existing output is replaced whole.
    r = run("-o " + quoted(unicodeFile) + " to-unicode " + quoted(menksoftFile));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read(unicodeFile), unicodeBack);

    r = run("to-menksoft", "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(QuilvaneConvertTest, InvalidUtf8IsRefusedWithItsByteOffset)
{
    const struct {
        std::string bytes;
        std::size_t offset;
    } cases[] = {
        {"ab\x80", 2},           // continuation byte without a lead
        {"a\xC0\x80", 1},        // overlong NUL
        {"\xE0\x9F\xBF", 0},     // overlong three-byte form
        {"xy\xED\xA0\x80z", 2},  // encoded surrogate
        {"\xF4\x90\x80\x80", 0}, // above U+10FFFF
        {"\xF5\x80\x80\x80", 0}, // lead byte that never occurs
        {"ok \xE1\xA0", 3},      // sequence cut off by the end
        {"\xE1\xA0 \xA0", 0},    // sequence cut off by a space
        {bom + "a\xFF", 4},      // offsets count the mark
        {unicodeText + "\xC3", unicodeText.size()},
    };
    const fs::path out = path("out.txt");
    const fs::path existing = write("existing.txt", "keep me");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        const fs::path input = write("bad.txt", c.bytes);
        Result r = run("to-menksoft " + quoted(input) + " -o " + quoted(out));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("invalid UTF-8 at byte offset " + std::to_string(c.offset)),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(out));

        r = run("to-unicode -o " + quoted(existing), c.bytes);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(read(existing), "keep me");
    }
    // Nothing but the files this test wrote: no temporary was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 5);
}

TEST_F(QuilvaneConvertTest, HelpAndMisuse)
{
    Result r = run("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: quilvane-convert to-menksoft|to-unicode [FILE] [-o OUT]"),
              std::string::npos);
    EXPECT_EQ(run("to-unicode -h").status, 0);

    for (const std::string arguments :
         {"", "to-latin", "to-unicode a.txt b.txt", "to-unicode -o", "to-unicode --verbose",
          "-o out.txt", "to-menksoft -o a -o b", "to-unicode -x", "-x to-unicode"}) {
        SCOPED_TRACE(arguments);
        r = run(arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage: quilvane-convert"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(QuilvaneConvertTest, UnreadableInputOrUnwritableOutputFails)
{
    const fs::path out = path("out.txt");
    Result r = run("to-unicode " + quoted(path("missing.txt")) + " -o " + quoted(out));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing.txt"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));

    r = run("to-unicode " + quoted(m_dir));
    EXPECT_EQ(r.status, 1);

    r = run("to-unicode -o " + quoted(path("no/such/dir/out.txt")), menksoftText);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("out.txt"), std::string::npos) << r.err;
}

TEST_F(QuilvaneConvertTest, InputsAboveTheSizeLimitAreRefusedAndEndlessOnesAreNotReadToTheEnd)
{
    const std::string limitMessage = "input larger than 268435456 bytes (256 MiB)";
    // A sparse file is refused by its size, before a byte is read.
    const fs::path large = path("large.txt");
    {
        std::ofstream(large, std::ios::binary);
    }
    fs::resize_file(large, (std::uintmax_t(256) << 20) + 1);
    Result r = run("to-unicode " + quoted(large));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(limitMessage), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());

    // A pipe that never ends (standard input reads through the same code): reading stops at
    // the limit instead of filling the memory.
    const fs::path fifo = path("endless");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string command = "(yes > " + quoted(fifo) + " 2>/dev/null &); '"
                                + QUILVANE_CONVERT_PATH + "' to-unicode " + quoted(fifo) + " >"
                                + quoted(path("stdout")) + " 2>" + quoted(path("stderr"));
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1);
    EXPECT_NE(read(path("stderr")).find(limitMessage), std::string::npos) << read(path("stderr"));
    EXPECT_EQ(fs::file_size(path("stdout")), 0u);
}

TEST_F(QuilvaneConvertTest, TheInputIsNeverTheOutput)
{
    const fs::path input = write("m.txt", menksoftText);
    fs::create_symlink(input, path("link.txt"));
    fs::create_directory(path("sub"));
    for (const std::string &arguments :
         {"to-unicode " + quoted(input) + " -o " + quoted(input),
          "to-unicode " + quoted(input) + " -o " + quoted(path("link.txt")),
          "to-unicode " + quoted(path("link.txt")) + " -o " + quoted(path("sub/../m.txt")),
          std::string("to-unicode -o ") + quoted(input) + " -"}) {
        SCOPED_TRACE(arguments);
        // The last case reads the input file as standard input.
        const Result r = run(arguments, {}, input);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("is the input file"), std::string::npos) << r.err;
        EXPECT_EQ(read(input), menksoftText);
        EXPECT_TRUE(fs::is_symlink(path("link.txt")));
    }
}

TEST_F(QuilvaneConvertTest, ALinkAsOutputStaysALinkAndItsTargetIsReplaced)
{
    const fs::path target = write("target.txt", "old");
    fs::create_symlink("target.txt", path("link.txt")); // relative, as people make them
    fs::create_symlink(path("new.txt"), path("dangling.txt"));
    for (const char *link : {"link.txt", "dangling.txt"}) {
        SCOPED_TRACE(link);
        const Result r = run("to-unicode -o " + quoted(path(link)), menksoftText);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::is_symlink(path(link)));
        EXPECT_EQ(read(path(link)), unicodeBack);
    }
    EXPECT_EQ(read(target), unicodeBack);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path("new.txt"))));
}

TEST_F(QuilvaneConvertTest, APipeOrDeviceAsOutputIsWrittenIntoNotReplaced)
{
    // A pipe: what is sent through it reaches the reader, and it stays a pipe.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    const int reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Result r = run("to-unicode -o " + quoted(path("pipe")), menksoftText);
    EXPECT_EQ(r.status, 0) << r.err;
    char buffer[4096];
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    EXPECT_EQ(std::string(buffer, got > 0 ? std::size_t(got) : 0), unicodeBack);
    EXPECT_TRUE(fs::is_fifo(path("pipe")));

    // Devices: root makes its own nodes here (replacing /dev/null by mistake would harm the
    // machine); anyone else uses the real ones, which only root could replace.
    const bool root = ::geteuid() == 0;
    fs::path null = "/dev/null";
    fs::path full = "/dev/full";
    if (root) {
        null = path("null");
        full = path("full");
        ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    }
    r = run("to-unicode -o " + quoted(null), menksoftText);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_character_file(null));
    r = run("to-unicode -o " + quoted(full), menksoftText);
    EXPECT_EQ(r.status, 1) << "a full device refuses the bytes";
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_character_file(full));

    // An open descriptor named as a file: standard output here goes to the file "stdout".
    r = run("to-unicode -o /proc/self/fd/1", menksoftText);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, unicodeBack);
    // No temporary was left anywhere.
    for (const auto &entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().find(".quilvane-"), std::string::npos);
}

TEST_F(QuilvaneConvertTest, AnInterruptedWriteLeavesNoTemporaryAndTheOldFile)
{
    // A large input makes the write of the temporary file (and its flush to disk) take long
    // enough to be caught while it lasts; each try sends SIGTERM once a temporary shows up.
    const fs::path input = write("big.txt", std::string(8 << 20, 'a'));
    const fs::path output = write("out.txt", "old");
    const auto isTemporary = [&](const fs::path &file) { return file != input && file != output; };
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::execl(QUILVANE_CONVERT_PATH, QUILVANE_CONVERT_PATH, "to-unicode", input.c_str(), "-o",
                    output.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        while (!caught && std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(child, &status, WNOHANG) == child)
                break;
            for (const auto &entry : fs::directory_iterator(m_dir)) {
                if (isTemporary(entry.path())) {
                    ::kill(child, SIGTERM);
                    caught = true;
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (caught) {
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        } else {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            write("out.txt", "old");
        }
    }
    ASSERT_TRUE(caught) << "the temporary file was never seen";
    EXPECT_EQ(read(output), "old");
    for (const auto &entry : fs::directory_iterator(m_dir))
        EXPECT_FALSE(isTemporary(entry.path())) << entry.path();
}

} // namespace
