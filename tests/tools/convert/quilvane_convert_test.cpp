#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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
                / ("quilvane_convert_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                   + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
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

    // `arguments` go to the shell as they are; standard input comes from `input` when given.
    Result run(const std::string &arguments, const std::string &input = {}) const
    {
        const fs::path in = write("stdin", input);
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
// What the Menksoft text decodes to: the suffix comes back after MVS.
const std::string unicodeBack = "\xE1\xA0\xA8\xE1\xA0\xA0 \xE1\xA0\xAE\xE1\xA0\xA0\xE1\xA0\x8E"
                                "\xE1\xA0\xA4\xE1\xA0\xA8\n";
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

    // The output may replace the input; an existing output is replaced whole.
    r = run("-o " + quoted(menksoftFile) + " to-unicode " + quoted(menksoftFile));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read(menksoftFile), unicodeBack);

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
        {"ab\x80", 2},                 // continuation byte without a lead
        {"a\xC0\x80", 1},              // overlong NUL
        {"\xE0\x9F\xBF", 0},           // overlong three-byte form
        {"xy\xED\xA0\x80z", 2},        // encoded surrogate
        {"\xF4\x90\x80\x80", 0},       // above U+10FFFF
        {"\xF5\x80\x80\x80", 0},       // lead byte that never occurs
        {"ok \xE1\xA0", 3},            // sequence cut off by the end
        {"\xE1\xA0 \xA0", 0},          // sequence cut off by a space
        {bom + "a\xFF", 4},            // offsets count the mark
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
          "-o out.txt", "to-menksoft -o a -o b"}) {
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

} // namespace
