/*
 * Exercises the preferences file from both ends: the values that ProfileFile returns and the exact
 * bytes it leaves on disk. A typical test puts a file in place with Existing, opens it with
 * Reopen, reads or writes, and then compares the file or opens it again. The main promises are
 * that a rewrite keeps the lines it does not understand, that a failed write leaves the old file
 * whole and the new value in memory, and that damaged or oversized files still give usable
 * defaults.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <random>
#include <string>

#include "TempDir.h"
#include "velcore/Diagnostics.h"
#include "velcore/ProfileFile.h"

namespace vel {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;
namespace fs = std::filesystem;

// Gives a test its own folder and a profile path two levels below it, with helpers to prepare,
// open and inspect the file.
class ProfileFileTest : public testing::Test {
  protected:
    // Must stay ahead of path_, whose initial value is built from it.
    test::TempDir dir_;
    // The folder does not exist yet: the first write makes it.
    std::string path_ = dir_.Path() + "/config/velcore/velcore.ini";

    // Returns a new object that allows writing and reads the file as it is on disk now, so nothing
    // held in memory by an earlier object can help a test pass.
    std::unique_ptr<ProfileFile> Reopen() { return ProfileFile::Open(path_, true); }
    // Creates the folder and writes the bytes unchanged. Call it before Reopen, since the file is
    // read when it is opened.
    void Existing(const std::string& content) {
        fs::create_directories(fs::path(path_).parent_path());
        WriteFileBytes(path_, content);
    }
    // Looks for temporary files of any process, not just this one. The folder must exist, or the
    // directory iterator throws.
    bool TemporaryFilesLeft() const {
        for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path())) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ProfileFileTest, MissingFileGivesDefaultsAndIsNotCreatedByReading) {
    auto prefs = Reopen();
    EXPECT_TRUE(prefs->Writable());
    EXPECT_EQ(prefs->Path(), path_);
    EXPECT_EQ(prefs->ReadPrefInt("Calendar", "Default Duration", 60), 60);
    EXPECT_EQ(prefs->ReadProfileString("Names", "Phone 1 Label", "Work"), "Work");
    EXPECT_FALSE(prefs->HasKey("Calendar", "Default Duration"));
    // Not even the folder may appear through reading; it is made by the first write.
    EXPECT_FALSE(fs::exists(fs::path(path_).parent_path()));
}

TEST_F(ProfileFileTest, WrittenValuesReadBackAfterReopening) {
    auto prefs = Reopen();
    ASSERT_TRUE(prefs->WritePrefInt("Calendar", "Default Duration", 90));
    ASSERT_TRUE(prefs->WritePrefInt("Calendar", "Alarm Time Before Events", -5));
    ASSERT_TRUE(prefs->WritePrefString("Names", "Phone 1 Label", "Büro"));
    ASSERT_TRUE(prefs->WritePrefInt("Calendar", "Default Duration", 30));  // replaces
    EXPECT_FALSE(TemporaryFilesLeft());

    // The first object is still alive, so these values can come just from the file.
    auto again = Reopen();
    EXPECT_EQ(again->ReadPrefInt("Calendar", "Default Duration", 60), 30);
    EXPECT_EQ(again->ReadPrefInt("Calendar", "Alarm Time Before Events", 0), -5);
    EXPECT_EQ(again->ReadProfileString("Names", "Phone 1 Label", ""), "Büro");
    // The replaced value keeps its place as the first key. New keys follow in the order of
    // writing, each under its own section.
    EXPECT_EQ(ReadFileBytes(path_),
              "[Calendar]\nDefault Duration=30\nAlarm Time Before Events=-5\n"
              "[Names]\nPhone 1 Label=Büro\n");
}

TEST_F(ProfileFileTest, RewriteKeepsCommentsUnknownLinesAndUntouchedSpacing) {
    Existing(
        "; velcore preferences\n"
        "[General]\n"
        "24 Hour Clock = 1\n"
        "  ; indented comment\n"
        "\n"
        "[Calendar]\n"
        "Alarmed Events=0\n"
        "junk line without equals\n"
        "Default Duration=60\n"
        "\n"
        "# the to-do list follows\n"
        "[ToDo]\n"
        "Archive Items=1");
    auto prefs = Reopen();
    EXPECT_EQ(prefs->ReadPrefInt("General", "24 Hour Clock", 0), 1);
    // Found in spite of the different case, and the line keeps the spelling the file had.
    ASSERT_TRUE(prefs->WritePrefInt("calendar", "default duration", 90));
    // A new key goes right behind the last key of its section, so the blank line and the comment
    // that introduce the next section stay where they are.
    ASSERT_TRUE(prefs->WritePrefString("Calendar", "Alarm Time Before Events", "5"));
    ASSERT_TRUE(prefs->WritePrefString("Names", "Phone 1 Label", "Work"));
    // Lands before the indented comment for the same reason: the last key of [General] counts, not
    // its last line.
    ASSERT_TRUE(prefs->WritePrefString("General", "New", "x"));
    // Lines that were not written keep their blanks, as in "24 Hour Clock = 1". The last line had
    // no line break and gets one, so that [Names] can start on a line of its own.
    EXPECT_EQ(ReadFileBytes(path_),
              "; velcore preferences\n"
              "[General]\n"
              "24 Hour Clock = 1\n"
              "New=x\n"
              "  ; indented comment\n"
              "\n"
              "[Calendar]\n"
              "Alarmed Events=0\n"
              "junk line without equals\n"
              "Default Duration=90\n"
              "Alarm Time Before Events=5\n"
              "\n"
              "# the to-do list follows\n"
              "[ToDo]\n"
              "Archive Items=1\n"
              "[Names]\n"
              "Phone 1 Label=Work\n");
}

TEST_F(ProfileFileTest, SectionsAndKeysIgnoreCaseAndTheFirstOneCounts) {
    Existing(
        "[ calendar ]\r\n"
        "  ALARMED events =  1  \r\n"
        "Alarmed Events=2\r\n"
        "[Calendar]\n"
        "alarmed EVENTS=3\n"
        "Show End Time=1\n");
    auto prefs = Reopen();
    // Three lines match; the first one in the file counts, with the blanks around its value
    // removed.
    EXPECT_EQ(prefs->ReadPrefInt("Calendar", "Alarmed Events", 0), 1);
    EXPECT_EQ(prefs->ReadProfileString("CALENDAR", "alarmed events", ""), "1");
    // The search goes on into a repeated section: this key stands just in the second [Calendar].
    EXPECT_EQ(prefs->ReadPrefInt("calendar", "show end time", 0), 1);
    EXPECT_TRUE(prefs->HasKey("cAlEnDaR", "SHOW END TIME"));
    ASSERT_TRUE(prefs->WritePrefInt("Calendar", "Alarmed Events", 7));
    // The write touches the first match alone and puts that line into plain form, without blanks
    // at its start or around "=". CR before a line break disappears from the whole file.
    EXPECT_EQ(ReadFileBytes(path_),
              "[ calendar ]\n"
              "ALARMED events=7\n"
              "Alarmed Events=2\n"
              "[Calendar]\n"
              "alarmed EVENTS=3\n"
              "Show End Time=1\n");
}

TEST_F(ProfileFileTest, ReadPrefIntTakesTheLeadingInteger) {
    struct Case {
        const char* value;
        int expected;
    };
    // Reading stops at the first character that is not a digit, so "0x10" gives 0. A sign needs a
    // digit directly behind it. Numbers outside the range of int give the default and are not
    // clamped: 2147483647 is read, 2147483648 gives 99.
    const Case cases[] = {
        {"42", 42},
        {"  -7", -7},
        {"+3", 3},
        {"12abc", 12},
        {"0x10", 0},
        {"abc", 99},
        {"", 99},
        {"- 5", 99},
        {"+", 99},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", 99},
        {"-2147483649", 99},
        {"99999999999999999999", 99},
    };
    // The values become keys k0 to k13 of one section, so the index ties a line to its expected
    // number.
    std::string content = "[N]\n";
    for (size_t i = 0; i < std::size(cases); ++i) {
        content.append("k")
            .append(std::to_string(i))
            .append("=")
            .append(cases[i].value)
            .append("\n");
    }
    Existing(content);
    auto prefs = Reopen();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].value);
        const std::string key = std::string("k").append(std::to_string(i));
        EXPECT_EQ(prefs->ReadPrefInt("N", key, 99), cases[i].expected);
    }
}

TEST_F(ProfileFileTest, ReadProfileStringCutsLikeAFixedBuffer) {
    Existing("[Names]\nLabel=abcdefgh\nUtf8=ab\xC3\xA9\xE2\x82\xAC\n");
    auto prefs = Reopen();
    // The size includes the closing NUL of a C buffer: size 5 leaves room for four bytes, and 9 is
    // the least that holds all eight.
    EXPECT_EQ(prefs->ReadProfileString("Names", "Label", "", 5), "abcd");
    EXPECT_EQ(prefs->ReadProfileString("Names", "Label", "", 9), "abcdefgh");
    EXPECT_EQ(prefs->ReadProfileString("Names", "Label", "", 1), "");
    // Size 0 has no room even for the NUL and gives an empty string like size 1.
    EXPECT_EQ(prefs->ReadProfileString("Names", "Label", "", 0), "");
    // "é" is two bytes and "€" three: a cut never splits them.
    EXPECT_EQ(prefs->ReadProfileString("Names", "Utf8", "", 4), "ab");
    // Two letters and the two bytes of "é" fill the four bytes that size 5 leaves.
    EXPECT_EQ(prefs->ReadProfileString("Names", "Utf8", "", 5), "ab\xC3\xA9");
    // Six bytes of room, but "€" would end at the seventh, so the cut falls back to four bytes.
    EXPECT_EQ(prefs->ReadProfileString("Names", "Utf8", "", 7), "ab\xC3\xA9");
    EXPECT_EQ(prefs->ReadProfileString("Names", "Utf8", "", 8), "ab\xC3\xA9\xE2\x82\xAC");
    // The default is cut by the same rule as a stored value.
    EXPECT_EQ(prefs->ReadProfileString("Names", "Missing", "Default", 4), "Def");
}

// What a reader of the file sees again after a rewrite: its lines, with "\r" before
// a line break dropped and a last line break added.
std::string LinesOf(const std::string& content) {
    std::string out;
    size_t start = 0;
    // Content that ends in a line break stops here, so no extra empty line is added; empty content
    // gives an empty result.
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        // The last line may lack its break. It then runs to the end of the content, and start
        // moves past the size, which ends the loop.
        if (end == std::string::npos) {
            end = content.size();
        }
        std::string line = content.substr(start, end - start);
        // Takes off a single CR; a second one before it belongs to the line and stays.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        out += line + "\n";
        start = end + 1;
    }
    return out;
}

TEST_F(ProfileFileTest, GarbageFileKeepsWorkingAndLosesNothing) {
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failure can
    // be repeated.
    std::mt19937 random(20261220);
    std::string garbage;
    const char pieces[] = {'[', ']', '=', '\n', '\r', ';', ' ', '\0', 'a', '\xff', '\xc3'};
    for (int i = 0; i < 20000; ++i) {
        // About a third of the bytes come from the characters that have a meaning in the file,
        // since purely random bytes would seldom form sections and keys. NUL is among them, so the
        // content cannot be treated as a C string.
        garbage += random() % 3 == 0 ? pieces[random() % std::size(pieces)] : char(random());
    }
    Existing(garbage);
    auto prefs = Reopen();
    EXPECT_TRUE(prefs->Writable());
    EXPECT_EQ(prefs->ReadPrefInt("Calendar", "Default Duration", 60), 60);
    ASSERT_TRUE(prefs->WritePrefInt("Unlikely Section", "Key", 1));
    // The garbage comes back line by line, and the new section is put behind it.
    EXPECT_EQ(ReadFileBytes(path_), LinesOf(garbage) + "[Unlikely Section]\nKey=1\n");
    EXPECT_EQ(Reopen()->ReadPrefInt("Unlikely Section", "Key", 0), 1);
}

TEST_F(ProfileFileTest, MalformedLinesAreKeptButNotRead) {
    // "[Unclosed" and "[Calendar" lack their bracket and open no section, so Key still belongs to
    // the part before the first header. "[Calendar]]" does count as Calendar.
    Existing(
        "=no key\n"
        "[Unclosed\n"
        "Key=before any proper section\n"
        "[Calendar\n"
        "[Calendar]]\n"
        "Default Duration=45\n"
        "Big=" +
        std::string(70 * 1024, 'x') + "\n");
    auto prefs = Reopen();
    EXPECT_EQ(prefs->ReadPrefInt("Calendar", "Default Duration", 60), 45);
    // The line of more than 70 KB is too long to be read as a key, but the rewrite below must
    // still carry it over.
    EXPECT_FALSE(prefs->HasKey("Calendar", "Big"));
    // An empty section name reaches the keys that stand before the first proper header.
    EXPECT_EQ(prefs->ReadProfileString("", "Key", ""), "before any proper section");
    const std::string before = ReadFileBytes(path_);
    ASSERT_TRUE(prefs->WritePrefInt("Calendar", "Default Duration", 50));
    std::string expected = before;
    // 19 is the length of "Default Duration=45"; nothing else in the file may change.
    expected.replace(expected.find("Default Duration=45"), 19, "Default Duration=50");
    EXPECT_EQ(ReadFileBytes(path_), expected);
}

TEST_F(ProfileFileTest, OversizedFileIsReadInPartAndNeverWritten) {
    std::string content = "[General]\nFirst=1\n";
    const std::string filler = "; " + std::string(1000, '-') + "\n";
    // Fills at least 5 MiB with comment lines, so that [Late] lies beyond the part that is read.
    while (content.size() < 5 * 1024 * 1024) {
        content += filler;
    }
    content += "[Late]\nLast=2\n";
    Existing(content);
    // Empties what earlier code reported, so that the next call shows the messages of this
    // opening.
    TakeDiagnostics();
    auto prefs = Reopen();
    EXPECT_NE(TakeDiagnostics().find(path_), std::string::npos);
    // Writing back a file known just in part would cut off its end, so the profile turns
    // read-only.
    EXPECT_FALSE(prefs->Writable());
    EXPECT_EQ(prefs->ReadPrefInt("General", "First", 0), 1);
    // The default comes back, because the end of the file was not read.
    EXPECT_EQ(prefs->ReadPrefInt("Late", "Last", 0), 0);
    EXPECT_FALSE(prefs->WritePrefInt("General", "First", 5));
    EXPECT_EQ(prefs->ReadPrefInt("General", "First", 0), 5);  // in memory only
    EXPECT_EQ(ReadFileBytes(path_), content);
}

TEST_F(ProfileFileTest, FailedWriteLeavesTheOldFileAndKeepsTheValueInMemory) {
    Existing("[General]\nKeep=1\n");
    ::chmod(path_.c_str(), 0600);
    const std::string before = ReadFileBytes(path_);
    auto prefs = Reopen();
    // Something that cannot be removed stands where the new file would be made.
    const std::string blocker = path_ + ".tmp-" + std::to_string(::getpid());
    // The temporary file is named after the profile and the process id. A folder of that name with
    // something in it can be neither opened for writing nor removed like a file.
    fs::create_directories(blocker + "/inside");
    EXPECT_FALSE(prefs->WritePrefInt("General", "Changed", 2));
    EXPECT_EQ(ReadFileBytes(path_), before);
    // A false return means "not saved", not "not set": the running program goes on with the new
    // value.
    EXPECT_EQ(prefs->ReadPrefInt("General", "Changed", 0), 2);

    fs::remove_all(blocker);
    ASSERT_TRUE(prefs->WritePrefInt("General", "Other", 3));
    // The next write that succeeds also saves the value that failed before, since the file is made
    // from the content in memory.
    EXPECT_EQ(ReadFileBytes(path_), "[General]\nKeep=1\nChanged=2\nOther=3\n");
    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    // The new file takes over the mode of the old one, so private preferences stay private. The
    // mask leaves out the bits for the file type.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(TemporaryFilesLeft());
}

TEST_F(ProfileFileTest, FailedRenameRemovesTheTemporaryFile) {
    auto prefs = Reopen();
    // Made after opening, when the profile still counts as writable. The temporary file can be
    // written, but a rename cannot put a file in the place of a folder.
    fs::create_directories(path_ + "/occupied");  // a folder where the file should go
    TakeDiagnostics();
    EXPECT_FALSE(prefs->WritePrefInt("General", "Key", 1));
    EXPECT_NE(TakeDiagnostics().find("preferences not saved"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(path_ + "/occupied"));
    EXPECT_FALSE(TemporaryFilesLeft());
    // A profile that exists but cannot be read is never written over.
    auto unreadable = Reopen();
    EXPECT_FALSE(unreadable->Writable());
    EXPECT_FALSE(unreadable->WritePrefInt("General", "Key", 1));
}

TEST_F(ProfileFileTest, ReadOnlyFolderRefusesTheWrite) {
    // Permission bits do not stop root, so the write would succeed and the test would fail for no
    // reason.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    Existing("[General]\nKeep=1\n");
    const std::string before = ReadFileBytes(path_);
    auto prefs = Reopen();
    const fs::path folder = fs::path(path_).parent_path();
    // Without write permission on the folder no temporary file can be created in it, whatever the
    // mode of the profile itself.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(prefs->WritePrefInt("General", "Changed", 2));
    // Given back before the checks, so that the folder can be emptied again when the test ends.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ReadFileBytes(path_), before);
    EXPECT_EQ(prefs->ReadPrefInt("General", "Changed", 0), 2);
}

TEST_F(ProfileFileTest, LeftoverTemporaryFileDoesNotDisturb) {
    Existing("[General]\nKey=1\n");
    // Carries a process id other than ours, as if another process had stopped halfway; its content
    // must not be mistaken for the profile.
    const std::string leftover = path_ + ".tmp-999999";
    WriteFileBytes(leftover, "[General]\nKey=2\ngarbage");
    auto prefs = Reopen();
    EXPECT_EQ(prefs->ReadPrefInt("General", "Key", 0), 1);
    ASSERT_TRUE(prefs->WritePrefInt("General", "Key", 3));
    EXPECT_EQ(Reopen()->ReadPrefInt("General", "Key", 0), 3);
    // Another process's leftover is not ours to remove.
    EXPECT_EQ(ReadFileBytes(leftover), "[General]\nKey=2\ngarbage");
}

TEST_F(ProfileFileTest, ReadOnlyProfileNeverWrites) {
    Existing("[File]\nkind=Names Label Printing\n");
    const std::string before = ReadFileBytes(path_);
    // Opened without asking for write access, the profile reads as usual but refuses to write.
    auto templateFile = OpenProfileFile(path_);
    EXPECT_FALSE(templateFile->Writable());
    EXPECT_EQ(templateFile->ReadProfileString("file", "KIND", "", 64), "Names Label Printing");
    EXPECT_FALSE(templateFile->WritePrefString("File", "kind", "other"));
    EXPECT_EQ(ReadFileBytes(path_), before);
}

TEST_F(ProfileFileTest, NamesAndValuesThatCannotReadBackAreRefused) {
    auto prefs = Reopen();
    struct Case {
        const char* section;
        const char* key;
        std::string value;
    };
    // Written out, these names would read back as something else: "a=b" splits at the first "=",
    // outer blanks are trimmed, and "[", ";" or "#" at the start make the line a header or a
    // comment. A line break in a value would start a new line, and 65536 characters are too long
    // for one.
    const Case cases[] = {
        {"General", "", "1"},       {"General", "a=b", "1"},
        {"General", " Key", "1"},   {"General", "Key ", "1"},
        {"General", "[Key", "1"},   {"General", ";Key", "1"},
        {"General", "#Key", "1"},   {"General", "Ke\ny", "1"},
        {"Gen]eral", "Key", "1"},   {" General", "Key", "1"},
        {"Gen\neral", "Key", "1"},  {"General", "Key", "a\nb"},
        {"General", "Key", "a\rb"}, {"General", "Key", std::string(64 * 1024, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << "/" << c.key);
        EXPECT_FALSE(prefs->WritePrefString(c.section, c.key, c.value));
        // Unlike a write that fails on disk, a refused value does not get into memory either.
        EXPECT_FALSE(prefs->HasKey(c.section, c.key));
    }
    // The refusal comes before any writing, so no file has been made up to here.
    EXPECT_FALSE(fs::exists(path_));
    // Blanks inside names are fine; around a value they are not kept.
    ASSERT_TRUE(prefs->WritePrefString("Do Not Ask Again", "Close Note", "  yes  "));
    EXPECT_EQ(Reopen()->ReadProfileString("do not ask again", "close note", ""), "yes");
}

}  // namespace
}  // namespace vel
