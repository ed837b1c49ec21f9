// The backup beside a store file: brought up to date before the first change of each
// opening with what changed since, never with a record that cannot be read, and made
// whole only from a file that passes the full check.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "StoreFixture.h"
#include "velcore/ErrorCodes.h"
#include "velcore/StoreRemote.h"

namespace vel::test {
namespace {

using OpenMode = HostDatabaseFile::OpenMode;

class Backups : public StoreFixture {
protected:
    // Adds one record in an opening of its own, as a command-line add does.
    RecordId AddInOwnOpening(const std::string& text, uint8_t key) {
        store.reset();
        TestStore writer(path);
        EXPECT_EQ(writer.OpenDatabaseFile(OpenMode::kShared), 0);
        return AddRecord(writer, text, {key, 0, 0, 0})->Id();
    }

    std::vector<std::string> BackupTexts() const {
        TestStore backup(path + ".dbk");
        EXPECT_EQ(backup.OpenDatabaseFile(OpenMode::kReadOnly), 0);
        return Texts(AllRecords(backup));
    }

    static ino_t InodeOf(const std::string& file) {
        struct stat st;
        return stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    void Damage(RecordId id) const {
        RawExec(path, "UPDATE records SET data = x'00' WHERE id = " + std::to_string(id));
    }
};

TEST_F(Backups, TakeInOnlyWhatChangedAndKeepTheLastGoodCopyOfARecordThatCannotBeRead) {
    AddInOwnOpening("one", 1);
    const RecordId two = AddInOwnOpening("two", 2);
    AddInOwnOpening("three", 3);
    // Each opening brought the backup to the state before its own change.
    EXPECT_EQ(BackupTexts(), (std::vector<std::string>{"one", "two"}));
    const ino_t copy = InodeOf(path + ".dbk");
    Damage(two);

    AddInOwnOpening("four", 4);
    // The changes came into the same file, and the record that cannot be read kept
    // its good copy there.
    EXPECT_EQ(InodeOf(path + ".dbk"), copy);
    EXPECT_EQ(BackupTexts(), (std::vector<std::string>{"one", "two", "three"}));
    AddInOwnOpening("five", 5);
    EXPECT_EQ(BackupTexts(), (std::vector<std::string>{"one", "two", "three", "four"}));
    TestStore backup(path + ".dbk");
    ASSERT_EQ(backup.OpenDatabaseFile(OpenMode::kReadOnly), 0);
    HostDatabaseFile::CheckReport report;
    EXPECT_EQ(backup.CheckFile(report), 0);
    EXPECT_TRUE(report.unreadable.empty());
    RecordList keyed;
    ASSERT_EQ(backup.QueryRange(Bytes{2}, Bytes{5}, 1, keyed), 0);
    EXPECT_EQ(Texts(keyed), (std::vector<std::string>{"two", "three", "four"}));
}

TEST_F(Backups, FollowDeletionsAndRecordsThatComeBack) {
    const RecordId kept = AddRecord(*store, "kept", {1})->Id();
    const RecordId gone = AddRecord(*store, "gone", {2})->Id();
    Reopen();
    store->DeleteRecord(*store->FindRecordById(gone));
    Reopen();
    // Deleted and committed again: it comes back under its id.
    RecordPtr back = store->FindRecordById(kept);
    store->DeleteRecord(*back);
    store->CommitRecord(*back);
    EXPECT_EQ(BackupTexts(), std::vector<std::string>{"kept"});
    Reopen();
    AddRecord(*store, "last", {4});
    EXPECT_EQ(BackupTexts(), std::vector<std::string>{"kept"});
    const std::string tombstones = "SELECT count(*) FROM tombstones WHERE record_id = ";
    EXPECT_EQ(RawInt(path + ".dbk", tombstones + std::to_string(gone)), 1);
    EXPECT_EQ(RawInt(path + ".dbk", tombstones + std::to_string(kept)), 0);
    EXPECT_EQ(RawInt(path + ".dbk", "SELECT value FROM store_info WHERE name = 'stamp'"),
              RawInt(path + ".dbk", "SELECT max(stamp) FROM records"));
}

TEST_F(Backups, AreNotTouchedBySettingsBlocksAlone) {
    AddRecord(*store, "one");
    Reopen();
    const std::string before = ReadFileBytes(path + ".dbk");
    ASSERT_EQ(store->WriteFileBlock(0, "window state"), 0);
    Reopen();
    ASSERT_EQ(store->WriteFileBlock(0, "other window state"), 0);
    EXPECT_TRUE(ReadFileBytes(path + ".dbk") == before);
    // The first record change brings the blocks along.
    AddRecord(*store, "two");
    TestStore backup(path + ".dbk");
    ASSERT_EQ(backup.OpenDatabaseFile(OpenMode::kReadOnly), 0);
    std::string block;
    ASSERT_EQ(backup.ReadFileBlock(0, block), 0);
    EXPECT_EQ(block, "other window state");
}

// A bound file keeps a note a record beside its records: the backup takes in the notes
// that changed, and lets go of those the file no longer has.
TEST_F(Backups, KeepTheFilesNotesAsTheFileHasThem) {
    using Notes = std::vector<std::pair<std::string, std::string>>;
    const auto write = [&](const Notes& set, const std::vector<std::string>& removed) {
        ASSERT_EQ(store->BeginUpdate(), 0);
        StoreRemote remote(*store);
        for (const auto& [name, value] : set) {
            remote.SetNote(name, value);
        }
        for (const std::string& name : removed) {
            remote.RemoveNote(name);
        }
        AddRecord(*store, "with notes " + std::to_string(set.size()));
        ASSERT_EQ(store->EndUpdate(), 0);
    };
    write({{"n kept", "1"}, {"n changed", "before"}, {"n gone", "x"}}, {});
    Reopen();
    write({{"n changed", "after"}, {"n new", "2"}}, {"n gone"});
    Reopen();
    AddRecord(*store, "last");
    TestStore backup(path + ".dbk");
    ASSERT_EQ(backup.OpenDatabaseFile(OpenMode::kReadOnly), 0);
    EXPECT_EQ(StoreRemote(backup).Notes("n "),
              (Notes{{"n changed", "after"}, {"n kept", "1"}, {"n new", "2"}}));
}

TEST_F(Backups, AreMadeWholeOnlyFromAFileThatPassesTheCheck) {
    AddRecord(*store, "one");
    const RecordId two = AddRecord(*store, "two")->Id();
    store.reset();
    const std::string foreign = "not a store at all";
    WriteFileBytes(path + ".dbk", foreign);
    Damage(two);
    // The change is made; the backup stays as it was.
    store = std::make_unique<TestStore>(path);
    ASSERT_EQ(store->OpenDatabaseFile(), 0);
    AddRecord(*store, "three");
    EXPECT_TRUE(store->MetDamage());
    EXPECT_TRUE(ReadFileBytes(path + ".dbk") == foreign);
    store.reset();

    // A sound file replaces a backup that is damaged or of another store.
    const std::string other = dir.File("other.db");
    ASSERT_EQ(TestStore(other).StoreCreate(), 0);
    for (const std::string& replaced : {foreign, ReadFileBytes(other)}) {
        SCOPED_TRACE(replaced.size());
        const std::string sound = dir.File("sound" + std::to_string(replaced.size()) + ".db");
        ASSERT_EQ(TestStore(sound).StoreCreate(), 0);
        WriteFileBytes(sound + ".dbk", replaced);
        TestStore writer(sound);
        ASSERT_EQ(writer.OpenDatabaseFile(), 0);
        AddRecord(writer, "first");
        AddRecord(writer, "second");
        ASSERT_EQ(writer.MakeBackup(), 0);
        TestStore backup(sound + ".dbk");
        ASSERT_EQ(backup.OpenDatabaseFile(OpenMode::kReadOnly), 0);
        EXPECT_EQ(Texts(AllRecords(backup)), (std::vector<std::string>{"first", "second"}));
    }
}

TEST_F(Backups, CanBePutInTheFilesPlaceAndUsed) {
    AddRecord(*store, "one", {1});
    Reopen();
    AddRecord(*store, "two", {2});
    store.reset();
    std::filesystem::rename(path + ".dbk", dir.File("restored.db"));
    TestStore restored(dir.File("restored.db"));
    ASSERT_EQ(restored.OpenDatabaseFile(), 0);
    EXPECT_EQ(Texts(AllRecords(restored)), std::vector<std::string>{"one"});
    AddRecord(restored, "after", {3});
    RecordList keyed;
    ASSERT_EQ(restored.QueryRange(Bytes{0}, Bytes{9}, 1, keyed), 0);
    EXPECT_EQ(Texts(keyed), (std::vector<std::string>{"one", "after"}));
}

TEST_F(Backups, ARefreshCutShortIsRolledBackAtTheNextOpening) {
    for (int i = 0; i < 50; ++i) {
        // Records across several pages of any size, which the killed write spills.
        AddRecord(*store, "record " + std::to_string(i) + std::string(1000, 'x'));
    }
    Reopen();
    AddRecord(*store, "one more");
    store.reset();
    const std::string backup = path + ".dbk";
    const std::vector<std::string> before = BackupTexts();
    // A program killed while it wrote into the backup: its pages are half in the file,
    // the old ones in the journal beside it.
    const int status = RunInChild([&]() -> int {
        sqlite3* db = nullptr;
        sqlite3_open(backup.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 1; BEGIN;"
                     "UPDATE records SET data = randomblob(300);",
                     nullptr, nullptr, nullptr);
        _exit(0);
    });
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(FileExists(backup + "-journal"));
    Reopen();
    EXPECT_FALSE(FileExists(backup + "-journal"));
    EXPECT_EQ(RawBlob(backup, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(BackupTexts(), before);
}

TEST_F(Backups, LeftoversOfKilledProgramsGoOnlyWhenNobodyHasTheFile) {
    const std::vector<std::string> leftovers = {
        path + ".tmp-0a1b2c3d4e5f", path + ".tmp-0a1b2c3d4e5f-journal",
        path + ".dbk.tmp-ffeeddccbbaa", path + ".dbk.tmp-ffeeddccbbaa-journal"};
    const std::string unrelated = dir.File("other.db.tmp-0a1b2c3d4e5f");
    for (const std::string& file : leftovers) {
        WriteFileBytes(file, "left behind");
    }
    WriteFileBytes(unrelated, "someone else's");
    {
        // The document's opening still has the file: someone may be making a copy.
        TestStore beside(path);
        ASSERT_EQ(beside.OpenDatabaseFile(OpenMode::kShared), 0);
        for (const std::string& file : leftovers) {
            EXPECT_TRUE(FileExists(file)) << file;
        }
    }
    Reopen();
    for (const std::string& file : leftovers) {
        EXPECT_FALSE(FileExists(file)) << file;
    }
    EXPECT_TRUE(FileExists(unrelated));
}

}  // namespace
}  // namespace vel::test
