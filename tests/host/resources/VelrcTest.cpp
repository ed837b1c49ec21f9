// The resource compiler run as the build runs it: good scripts give a module source
// and a depfile, bad ones a FILE:LINE message, a failing status and no output.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempDir.h"

namespace vel {
namespace {

// Wraps text in single quotes for the shell that std::system starts, where only another single
// quote is special. Such a quote closes the string, adds an escaped quote and opens the string
// again, so it's becomes 'it'\''s'. Each path in a command goes through here, since a temporary
// folder or build folder may hold spaces.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

class VelrcTest : public ::testing::Test {
protected:
    // The status starts at -1, which no exit code (0 to 255) can equal.
    struct Result {
        int status = -1;
        std::string errors;
    };

    // Overwrites the one script file, runs the compiler on it through the shell and reads back
    // what it wrote to stderr. The test's own folder is searched for images before the shared test
    // data. The outputs of an earlier call in the same test are not removed here, so a caller that
    // checks for their absence removes them first.
    Result Compile(const std::string& script) {
        test::WriteFileBytes(ScriptPath(), script);
        const std::string command = Quote(VELRC_PATH) + " --search " + Quote(dir_.Path()) +
                                    " --search " + Quote(VEL_TEST_DATA_DIR) + " --depfile " +
                                    Quote(DepfilePath()) + " --output " + Quote(OutputPath()) +
                                    " " + Quote(ScriptPath()) + " 2>" +
                                    Quote(dir_.File("errors.txt"));
        // The value is a wait status, not an exit code, so the code has to be taken out with the
        // macros. If the shell did not end by exiting, the result stays -1.
        const int raw = std::system(command.c_str());
        Result result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.errors = test::ReadFileBytes(dir_.File("errors.txt"));
        return result;
    }

    std::string ScriptPath() const { return dir_.File("module.rc"); }
    std::string OutputPath() const { return dir_.File("module_image.cpp"); }
    std::string DepfilePath() const { return dir_.File("module_image.cpp.d"); }

    // GoogleTest builds a new fixture for each test, so scripts and outputs do not pass from one
    // test to another.
    test::TempDir dir_;
};

TEST_F(VelrcTest, WritesModuleSourceAndDepfileListingTheImages) {
    // The first line ends in CR LF and the others in LF, so both endings are covered in one
    // script. The last hex escape stops before "module" because m is no hex digit; a word starting
    // with a to f would be drawn into the escape and need a literal of its own.
    const Result result = Compile(
        "\xEF\xBB\xBFmodule GOOD   # after a byte order mark\r\n"
        "\n"
        "bitmap 16000 \"sheet.png\"\n"
        "icon 1000 \"sheet.png\"\n"
        "string 1 \"one\"\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    const std::string source = test::ReadFileBytes(OutputPath());
    EXPECT_NE(source.find("vel::ModuleInstance vel::ThisModule()"), std::string::npos);
    EXPECT_NE(source.find("{\"GOOD\", kResourceContainer"), std::string::npos);
    EXPECT_NE(source.find("86, 82, 69, 83,"), std::string::npos);  // "VRES"

    const std::string depfile = test::ReadFileBytes(DepfilePath());
    // The depfile is expected to name the image by its absolute, normalised path, so the expected
    // text is brought to the same form.
    const std::string image =
        std::filesystem::absolute(VEL_TEST_DATA_DIR "/sheet.png").lexically_normal().string();
    // A reverse search from position 0 can match only there, which makes this a test of how the
    // text begins.
    EXPECT_EQ(depfile.rfind(OutputPath() + ":", 0), 0u) << depfile;
    // Read twice, listed once.
    const size_t first = depfile.find(image);
    // The next search starts one character after this hit, so finding nothing there proves that
    // the path occurs once.
    EXPECT_NE(first, std::string::npos) << depfile;
    EXPECT_EQ(depfile.find(image, first + 1), std::string::npos) << depfile;
}

TEST_F(VelrcTest, RefusesBadScriptsNamingFileAndLine) {
    // The file lies in the first search folder, so its row gets past the lookup and fails on the
    // content instead of ending as a missing image.
    test::WriteFileBytes(dir_.File("fake.png"), "GIF89a, not a PNG");
    const struct {
        const char* name;
        const char* script;
        int line;
        const char* message;
    } rows[] = {
        {"unknown statement", "module T\nstring 1 \"a\"\ncolour 1 2\n", 3,
         "unknown statement 'colour'"},
        {"missing number", "module T\nwindow 2000 \"W\" frame 46 4 372\n", 2,
         "expected the window's right edge (a number), found the end of the line"},
        {"unterminated string", "module T\n\nstring 1 \"abc\nstring 2 \"d\"\n", 3,
         "unterminated string"},
        {"duplicate id", "module T\nstring 5 \"a\"\nstrings {\n    5 \"b\"\n}\n", 4,
         "string 5 is already defined on line 2"},
        {"missing image", "module T\nbitmap 16000 \"nowhere.png\"\n", 2,
         "cannot find the image \"nowhere.png\""},
        {"close brace without block", "module T\n}\n", 2, "'}' without a block"},
        {"no module statement", "string 1 \"a\"\n", 1, "must start with the module statement"},
        {"block never closed", "module T\nmenu 1 {\n    item \"a\"\n", 2, "not closed"},
        {"brace not ending its line", "module T\nmenu 1 { item \"a\"\n}\n", 2,
         "'{' must end its line"},
        {"number out of range", "module T\nwindow 2000 \"W\" frame 46 4 372 40000\n", 2,
         "must be from -32768 to 32767, not 40000"},
        {"radio outside a group", "module T\nlayout 3000 {\n    radio 1 2 3 4 \"x\"\n}\n", 3,
         "'radio' stands only inside a radiogroup"},
        {"value on a static text", "module T\nlayout 3000 {\n    static 1 2 3 4 \"x\" value 2\n}\n",
         3, "'value' does not apply to static"},
        {"NUL in a caption", "module T\nwindow 2000 \"a\\0b\" frame 1 2 3 4\n", 2,
         "cannot hold a NUL"},
        {"popup of a menu never defined", "module T\nmenu 1 {\n}\npopup 2 menu 9 \"P\"\n", 4,
         "menu 9 is not defined in this script"},
        {"file that is not a PNG", "module T\nicon 1 \"fake.png\"\n", 2, "is not a PNG image"},
        {"sound without tones", "module T\nsound \"Ring\" {\n}\n", 2, "has no tone or rest"},
        {"unknown escape", "module T\nstring 1 \"a\\qb\"\n", 2, "unknown escape \\q"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // An earlier row's files would make the checks for absence speak of the wrong run.
        // Removing a file that does not exist is no error.
        std::filesystem::remove(OutputPath());
        std::filesystem::remove(DepfilePath());
        // Escapes are doubled in the table, so the script holds a backslash and a 0, and the
        // compiler has to decode the NUL itself. A real NUL would end the C string here and cut
        // the script short.
        const Result result = Compile(row.script);
        EXPECT_NE(result.status, 0);
        // The location must be the very first text on stderr, while the message may stand anywhere
        // after it.
        const std::string where = ScriptPath() + ":" + std::to_string(row.line) + ": ";
        EXPECT_EQ(result.errors.rfind(where, 0), 0u) << result.errors;
        EXPECT_NE(result.errors.find(row.message), std::string::npos) << result.errors;
        EXPECT_FALSE(std::filesystem::exists(OutputPath()));
        EXPECT_FALSE(std::filesystem::exists(DepfilePath()));
    }
}

TEST_F(VelrcTest, RefusesAnIncompleteCommandLine) {
    // The wording of the usage message is not checked, so it is thrown away rather than mixed into
    // the test's output.
    const std::string command = Quote(VELRC_PATH) + " 2>/dev/null";
    const int raw = std::system(command.c_str());
    // The exit code below has a meaning only if the shell ended by exiting.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_NE(WEXITSTATUS(raw), 0);
}

}  // namespace
}  // namespace vel
