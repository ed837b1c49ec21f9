// A notes file that cannot be opened is the user's to rescue: the plug-in says why,
// keeps away from it, and leaves it byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "NotesFixture.h"
#include "velcore/HostDatabaseFile.h"
#include "velcore/HostDesktop.h"
#include "velcore/HostMenus.h"
#include "velcore/KindCode.h"
#include "velcore/LaunchPad.h"
#include "velcore/RecordAccessor.h"

namespace vel::test {
namespace {

// One row makes one run of the test below. A null result from make means that nothing holds the
// file during the session.
struct BadFile {
    const char* name;
    // Writes the file at path; returns what keeps it busy while the session runs.
    std::function<std::unique_ptr<HostDatabaseFile>(const std::string& path)> make;
    const char* says;  // part of the message the user gets
};

// Returns nothing because the ASSERT macros need a void function. A failure leaves only this
// function, so the calling test carries on.
void WriteStore(const std::string& path, KindCode kind, const std::string& text) {
    HostDatabaseFile store(path, kind);
    ASSERT_EQ(store.StoreCreate(), 0);
    ASSERT_EQ(store.OpenDatabaseFile(), 0);
    RecordPtr record = store.NewRecord();
    RecordAccessor(record).SetFieldText(kTextTag, text);
    store.CommitRecord(*record);
    store.CloseDatabaseFile();
}

const BadFile kBadFiles[] = {
    {"Empty",
     [](const std::string& path) {
         WriteFileBytes(path, "");
         return std::unique_ptr<HostDatabaseFile>();
     },
     "is damaged"},
    {"NotARecordFile",
     [](const std::string& path) {
         std::string bytes;
         for (int i = 0; i < 200; ++i) {
             // The loop gives 200 times 19 characters, 3800 bytes of plain text, so the file is
             // refused for its content and not for being empty.
             bytes += "Remember the milk. ";
         }
         WriteFileBytes(path, bytes);
         return std::unique_ptr<HostDatabaseFile>();
     },
     "is not an organizer file"},
    {"AnotherKind",
     [](const std::string& path) {
         // A well-formed store in which only the kind code differs, so the refusal can come from
         // nothing but the kind.
         WriteStore(path, MakeKindCode("VCAL"), "an event");
         return std::unique_ptr<HostDatabaseFile>();
     },
     "another kind of records"},
    {"Truncated",
     [](const std::string& path) {
         // The long text makes a large file, so the half written back still has plenty of content
         // but has lost its end.
         WriteStore(path, MakeKindCode("VNOT"), std::string(20000, 'n'));
         const std::string whole = ReadFileBytes(path);
         WriteFileBytes(path, whole.substr(0, whole.size() / 2));
         return std::unique_ptr<HostDatabaseFile>();
     },
     "is damaged"},
    {"InUse",
     [](const std::string& path) {
         WriteStore(path, MakeKindCode("VNOT"), "held elsewhere");
         // This second store is opened and handed back still open. The test keeps it for the whole
         // session, which is what makes the file busy.
         auto holder = std::make_unique<HostDatabaseFile>(path, MakeKindCode("VNOT"));
         EXPECT_EQ(holder->OpenDatabaseFile(), 0);
         return holder;
     },
     "is in use"},
};

void PrintTo(const BadFile& file, std::ostream* os) {
    *os << file.name;
}

class BadNotesFiles : public NotesTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadNotesFiles, GiveAClearMessageAndStayAsTheyWere) {
    const BadFile& c = GetParam();
    // The session would normally make this folder, but the bad file has to be in place before the
    // first Start.
    std::filesystem::create_directories(std::filesystem::path(NotesPath()).parent_path());
    std::unique_ptr<HostDatabaseFile> holder = c.make(NotesPath());
    // Both files are read after make and before Start, so the comparison at the end covers exactly
    // what the session did.
    const std::string before = ReadFileBytes(NotesPath());
    const std::string backupBefore = ReadFileBytes(NotesPath() + ".dbk");

    Start();
    const std::string message = Dialogs().LastMessage();
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_NE(message.find(NotesPath()), std::string::npos) << "names the file: " << message;
    EXPECT_NE(message.find("Nothing in it has been changed."), std::string::npos) << message;
    // With no document, the fixture's NewNote cannot be used, since it expects a window to appear
    // and returns it. The button and the menu item are therefore driven directly below.
    EXPECT_EQ(Notes().DocumentCount(), 0u);

    // Without its file the plug-in makes no notes, and writes nothing anywhere.
    EXPECT_TRUE(TheLaunchPad().FindButton(Notes().Module(), notes::kButtonUp)->Press());
    EXPECT_TRUE(TheMenus().ChooseMenuItem(kFileMenu, hostres::kNewNoteItem));
    EXPECT_TRUE(TheDesktop().AllViews().empty());
    // The session ends before the bytes are compared so that anything written at shutdown is
    // caught too. The holder lets go only after that, which keeps the file busy to the very end.
    Stop();
    holder.reset();
    EXPECT_EQ(ReadFileBytes(NotesPath()), before);
    EXPECT_EQ(ReadFileBytes(NotesPath() + ".dbk"), backupBefore) << "no backup made of it";
}

INSTANTIATE_TEST_SUITE_P(Files, BadNotesFiles, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& info) {
                             // The name becomes part of the test's name, where googletest takes
                             // only letters, digits and underscores, so names in the table must
                             // have no spaces.
                             return std::string(info.param.name);
                         });

TEST_F(NotesTest, AFileThatOpensAgainLaterStillHasItsNotes) {
    Start();
    NewNoteWithText("survives a bad start");
    Stop();
    {
        // Another program holds the file for one session.
        HostDatabaseFile holder(NotesPath(), MakeKindCode("VNOT"));
        ASSERT_EQ(holder.OpenDatabaseFile(), 0);
        Start();
        EXPECT_EQ(Notes().DocumentCount(), 0u);
        // Ends the session while the holder still has the file, so the plug-in never gets a chance
        // at it. The block then closes and releases the file for the last Start.
        Stop();
    }
    Start();
    ASSERT_EQ(NoteWindows().size(), 1u);
    EXPECT_EQ(Text(*NoteWindows()[0]), "survives a bad start");
}

}  // namespace
}  // namespace vel::test
