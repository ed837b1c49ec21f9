/*
 * Checks how the store treats its files on disk: which files it refuses and with what error, who
 * may open one at the same time, when the backup is made and when the write-ahead log is emptied.
 * The usual method is to compare the bytes of the file before and after, and to look for the side
 * files -wal, -shm and .dbk, whose absence shows that a refused or protected file was left alone.
 * Tests on HostFiles start with an open, empty store and close it first where another process or
 * user is to open the file; the others build their files in a folder of their own.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "StoreFixture.h"
#include "velcore/ErrorCodes.h"

namespace vel::test {
namespace {

using HostFiles = StoreFixture;
using OpenMode = HostDatabaseFile::OpenMode;

// The seed is fixed by the caller, so a failing run can be repeated with the same bytes.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        b = char(random());
    }
    return bytes;
}

// The page size in a database file's header: bytes 16 and 17, big-endian, 1 for 65536.
size_t PageSizeOf(const std::string& file) {
    // Bytes 0x10 0x00 give 4096. 65536 does not fit into two bytes, so SQLite stores 1 for it. A
    // file shorter than 18 bytes makes at() throw.
    const size_t size = size_t(uint8_t(file.at(16))) << 8 | uint8_t(file.at(17));
    return size == 1 ? 65536 : size;
}

// A store with enough records to span many pages.
std::string FilledStoreBytes(const TempDir& dir, KindCode kind = kTestKind) {
    // The kind is part of the name, so that files of two kinds can be made in one folder;
    // StoreCreate refuses a name already taken.
    const std::string path = dir.File("filled-" + std::to_string(kind) + ".db");
    TestStore store(path, kind);
    EXPECT_EQ(store.StoreCreate(), 0);
    EXPECT_EQ(store.OpenDatabaseFile(), 0);
    // One update for all 300 records, each with more than 600 characters of text, gives well over
    // 180,000 bytes of content. The key holds the low byte of i first: i = 299 gives {43, 1, 0,
    // 0}.
    EXPECT_EQ(store.BeginUpdate(), 0);
    for (int i = 0; i < 300; ++i) {
        AddRecord(store, "record number " + std::to_string(i) + std::string(600, 'x'),
                  {uint8_t(i), uint8_t(i >> 8), 0, 0});
    }
    EXPECT_EQ(store.EndUpdate(), 0);
    // The store is closed before its file is read, because until then records may still be in the
    // log and missing from the main file.
    store.CloseDatabaseFile();
    return ReadFileBytes(path);
}

// Returns a well-formed SQLite database that carries neither the store's tables nor its marks, so
// a refusal cannot rest on the SQLite format alone.
std::string ForeignDatabaseBytes(const TempDir& dir) {
    const std::string path = dir.File("foreign.sqlite");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadFileBytes(path);
}

TEST(BadFiles, GiveTheirErrorAndAreLeftAsTheyWere) {
    TempDir dir;
    const std::string good = FilledStoreBytes(dir);
    const size_t page = PageSizeOf(good);
    // Makes sure that the cuts below really fall inside the file and leave pages out.
    ASSERT_GT(good.size(), 8 * page);
    // Two whole pages are dropped, so the length is still a multiple of the page size and only
    // disagrees with the page count in the header.
    std::string pageCut = good.substr(0, good.size() - 2 * page);
    // A file that is cut short counts as damaged, one that was never a store as no record file,
    // and an intact store of another kind as the wrong kind. The empty file matters because SQLite
    // by itself would accept it as a new, empty database.
    const struct {
        const char* name;
        std::string bytes;
        int16_t expected;
    } cases[] = {
        {"empty", "", kErrDamaged},
        {"random bytes", RandomBytes(20000, 7), kErrNotRecordFile},
        {"text", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", kErrNotRecordFile},
        {"cut inside the header", good.substr(0, 40), kErrDamaged},
        {"cut inside a page", good.substr(0, 3 * page + 123), kErrDamaged},
        {"cut at a page", pageCut, kErrDamaged},
        {"another kind", FilledStoreBytes(dir, MakeKindCode("VNAM")), kErrWrongKind},
        {"foreign database", ForeignDatabaseBytes(dir), kErrNotRecordFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".CL");
        WriteFileBytes(path, c.bytes);
        // Both modes use the same file one after the other, so a change made by the first attempt
        // would show in the second or in the comparison below.
        for (const OpenMode mode : {OpenMode::kReadWrite, OpenMode::kReadOnly}) {
            TestStore store(path);
            EXPECT_EQ(store.OpenDatabaseFile(mode), c.expected);
            EXPECT_FALSE(store.IsOpen());
        }
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
        EXPECT_FALSE(FileExists(path + "-wal"));
        EXPECT_FALSE(FileExists(path + "-shm"));
        EXPECT_FALSE(FileExists(path + ".dbk"));
    }
}

// Damage inside the pages is not seen by the checks of an opening, which read no more
// than the header and the schema; the first read that meets it stops every write.
TEST(BadFiles, DamageFoundWhileReadingWriteProtectsTheStore) {
    TempDir dir;
    std::string damaged = FilledStoreBytes(dir);
    // Garbage over the third to sixth pages, the tables' first pages after the schema
    // and the store's own properties: b-tree pages no longer parse.
    const size_t page = PageSizeOf(damaged);
    ASSERT_GT(damaged.size(), 6 * page);
    // Pages one and two stay intact, so the opening still succeeds. A page starts at a multiple of
    // 256, where at * 7 has a low byte of 0, so its first byte becomes 0xA5, which is not a valid
    // b-tree page type.
    for (size_t at = 2 * page; at < 6 * page; ++at) {
        damaged[at] = char(0xA5 ^ (at * 7));
    }
    const std::string path = dir.File("damaged.CL");
    WriteFileBytes(path, damaged);
    for (const OpenMode mode : {OpenMode::kReadWrite, OpenMode::kReadOnly}) {
        TestStore store(path);
        // Counts the listener's calls. Two reads fail below, but the listener may be told only
        // once, when the damage is first met.
        int told = 0;
        store.SetTroubleListener([&] { ++told; });
        ASSERT_EQ(store.OpenDatabaseFile(mode), 0);
        RecordList out;
        EXPECT_EQ(store.QueryRange(Bytes{0}, Bytes{0xFF}, 1, out), kErrDamaged);
        EXPECT_EQ(store.QueryRange(Bytes{0}, Bytes{0xFF}, 1, out), kErrDamaged);
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(store.IsDamaged());
        EXPECT_TRUE(store.IsWriteProtected());
        // A write to a damaged store is refused with kErrDamaged, not with kErrWriteProtected,
        // although the store is write-protected as well.
        EXPECT_EQ(RaisedBy([&] { AddRecord(store, "more", {9, 9, 9, 9}); }), kErrDamaged);
        HostDatabaseFile::CheckReport report;
        EXPECT_EQ(store.CheckFile(report), kErrDamaged);
        EXPECT_FALSE(report.problems.empty());
    }
    EXPECT_EQ(ReadFileBytes(path), damaged);
    EXPECT_FALSE(FileExists(path + "-wal"));
    EXPECT_FALSE(FileExists(path + "-shm"));
    EXPECT_FALSE(FileExists(path + ".dbk"));
}

TEST(BadFiles, MissingFilesAndFoldersAreNotFound) {
    TempDir dir;
    TestStore missing(dir.File("missing.CL"));
    EXPECT_EQ(missing.OpenDatabaseFile(), kErrFileNotFound);
    TestStore folder(dir.Path());
    EXPECT_EQ(folder.OpenDatabaseFile(), kErrIsFolder);
    EXPECT_EQ(folder.StoreCreate(), kErrIsFolder);
    // Creating a file does not create the folders above it; a missing folder gives the same error
    // as a missing file.
    TestStore nowhere(dir.File("no/such/folder.CL"));
    EXPECT_EQ(nowhere.StoreCreate(), kErrFileNotFound);
    EXPECT_FALSE(missing.IsOpen());
}

TEST(StoreCreate, NeverReplacesAFileAndLeavesNoTemporaryFiles) {
    TempDir dir;
    const std::string path = dir.File("new.CL");
    WriteFileBytes(path, "someone else's");
    TestStore store(path);
    EXPECT_EQ(store.StoreCreate(), kErrFileExists);
    EXPECT_EQ(ReadFileBytes(path), "someone else's");

    const std::string fresh = dir.File("fresh.CL");
    TestStore created(fresh);
    ASSERT_EQ(created.StoreCreate(), 0);
    EXPECT_FALSE(created.IsOpen());
    // StoreCreate leaves the store closed, and a second call on the same object is refused like
    // any existing file, even though this object made it.
    EXPECT_EQ(created.StoreCreate(), kErrFileExists);
    ASSERT_EQ(created.OpenDatabaseFile(), 0);
    EXPECT_EQ(created.RecordCount(), 0u);
    created.CloseDatabaseFile();
    // Only the two files and the new file's backup, private to the user; the header
    // carries the suite and kind without SQL.
    std::set<std::string> names;
    // The folder is listed after the close, when the log files are gone again, so any further name
    // would be a leftover.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"new.CL", "fresh.CL", "fresh.CL.dbk"}));
    for (const std::string& made : {fresh, fresh + ".dbk"}) {
        struct stat st;
        ASSERT_EQ(stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << made;
    }
    // SQLite keeps the user version at byte 60 and the application id at byte 68 of the header,
    // four bytes each with the high byte first, so codes made of four letters can be read there as
    // text.
    const std::string header = ReadFileBytes(fresh).substr(0, 100);
    EXPECT_EQ(header.substr(60, 4), "VTST");
    EXPECT_EQ(header.substr(68, 4), "VELS");
}

TEST_F(HostFiles, ASecondOpenForWritingIsRefusedInThisProcess) {
    TestStore second(path);
    EXPECT_EQ(second.OpenDatabaseFile(), kErrInUse);
    TestStore reader(path);
    ASSERT_EQ(reader.OpenDatabaseFile(OpenMode::kReadOnly), 0);
    // The refused open must not have disturbed the first one.
    AddRecord(*store, "still fine");
    // The reader sees the new record without being opened again, although it was opened before the
    // record was added.
    EXPECT_EQ(reader.RecordCount(), 1u);
    reader.CloseDatabaseFile();
    AddRecord(*store, "after the reader left");
    // Closing the first store frees the file, and the same object that was refused before can now
    // open it.
    store.reset();
    ASSERT_EQ(second.OpenDatabaseFile(), 0);
    EXPECT_EQ(second.RecordCount(), 2u);
}

TEST_F(HostFiles, AnOpenForWritingIsRefusedWhileAnotherProcessHoldsTheFile) {
    // The fixture's store is closed before the fork: it would keep the child from opening the
    // file, and an SQLite connection must not be carried into a child process.
    store.reset();
    // The child reports over ready whether it holds the file, and waits on done for leave to go.
    // This fixes the order of events without any sleeping.
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    if (child == 0) {
        TestStore holder(path);
        const char status = holder.OpenDatabaseFile() == 0 ? 'y' : 'n';
        (void)!write(ready[1], &status, 1);
        // Blocks with the file still open until the parent has made its attempts.
        char ignored;
        (void)!read(done[0], &ignored, 1);
        // Ends the child at once, without running the rest of the test or its destructors. The
        // system releases the file's locks with the process.
        _exit(0);
    }
    char status = 0;
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    ASSERT_EQ(status, 'y');
    TestStore mine(path);
    EXPECT_EQ(mine.OpenDatabaseFile(), kErrInUse);
    EXPECT_EQ(mine.OpenDatabaseFile(OpenMode::kReadOnly), 0);
    mine.CloseDatabaseFile();
    (void)!write(done[1], "x", 1);
    int exitStatus = 0;
    // Only when the child has ended is the file surely free, so the last open comes after this
    // wait.
    waitpid(child, &exitStatus, 0);
    EXPECT_EQ(mine.OpenDatabaseFile(), 0);
    for (const int fd : {ready[0], ready[1], done[0], done[1]}) {
        close(fd);
    }
}

// Runs body as an ordinary user, so that file permissions apply even when the tests
// run as root.
int AsOrdinaryUser(const std::function<int()>& body) {
    if (geteuid() != 0) {
        return RunInChild(body);
    }
    return RunInChild([&] {
        // The group is changed first, since a process that has given up root can no longer change
        // it. 97 is used by none of the body's own results, so a failed change of user can be told
        // apart.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            return 97;
        }
        return body();
    });
}

TEST_F(HostFiles, AFileThatCannotBeWrittenOpensWriteProtected) {
    AddRecord(*store, "protected");
    ASSERT_EQ(store->WriteFileBlock(0, "w"), 0);
    store.reset();
    // The backup is removed so that its absence at the end shows that a write-protected opening
    // makes none.
    std::filesystem::remove(path + ".dbk");
    // Other users may enter and read the folder but not create files in it, so neither a log nor a
    // backup could be made beside the store.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::string before = ReadFileBytes(path);

    const int result = AsOrdinaryUser([&] {
        // Expectations that fail in the child would not reach the parent's test result, so each
        // check returns a number of its own, and a failing run shows which one it was.
        TestStore store(path);
        if (store.OpenDatabaseFile() != 0)
            return 1;
        if (!store.IsWriteProtected())
            return 2;
        RecordPtr record = store.FindRecordById(1);
        if (!record || TextOf(record) != "protected")
            return 3;
        if (RaisedBy([&] { store.CommitRecord(*record); }) != kErrWriteProtected)
            return 4;
        if (RaisedBy([&] { AddRecord(store, "new"); }) != kErrWriteProtected)
            return 5;
        if (store.WriteFileBlock(1, "x") != kErrWriteProtected)
            return 6;
        std::string block;
        if (store.ReadFileBlock(0, block) != 0 || block != "w")
            return 7;
        // With nothing to write this succeeds; write protection is an error only for calls that
        // would change something.
        if (store.WriteChanges() != 0)
            return 8;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_FALSE(FileExists(path + "-wal"));
    EXPECT_FALSE(FileExists(path + "-shm"));
    EXPECT_FALSE(FileExists(path + ".dbk"));
}

TEST_F(HostFiles, TheBackupIsMadeBeforeTheFirstChangeOfEachOpening) {
    AddRecord(*store, "one");
    // A new opening starts here, so the next change renews the backup: "two" triggers the copy
    // while the file holds only "one", and "three" does not renew it.
    Reopen();
    EXPECT_EQ(Texts(AllRecords(*store)), std::vector<std::string>{"one"});
    AddRecord(*store, "two");
    AddRecord(*store, "three");
    {
        // The copy holds what the file held when this opening began.
        TestStore backup(path + ".dbk");
        ASSERT_EQ(backup.OpenDatabaseFile(OpenMode::kReadOnly), 0);
        EXPECT_EQ(Texts(AllRecords(backup)), std::vector<std::string>{"one"});
    }
    // An explicit backup replaces the earlier copy at once, whatever was done before in this
    // opening. The first backup store is closed by then, at the end of its block.
    ASSERT_EQ(store->MakeBackup(), 0);
    TestStore backup(path + ".dbk");
    ASSERT_EQ(backup.OpenDatabaseFile(), 0);
    EXPECT_EQ(Texts(AllRecords(backup)), (std::vector<std::string>{"one", "two", "three"}));
    // Reading by key as well shows that the copy has working indexes, not just the records.
    RecordList keyed;
    ASSERT_EQ(backup.QueryRange(Bytes{0}, Bytes{0xFF}, 1, keyed), 0);
    EXPECT_EQ(keyed.size(), 3u);
}

TEST_F(HostFiles, ABackupInsideAnUpdateHoldsOnlyWhatIsCommitted) {
    AddRecord(*store, "committed");
    ASSERT_EQ(store->BeginUpdate(), 0);
    AddRecord(*store, "pending");
    // The backup is taken while "pending" is in the open update. Ending the update afterwards must
    // not bring it into the copy.
    ASSERT_EQ(store->MakeBackup(), 0);
    ASSERT_EQ(store->EndUpdate(), 0);
    TestStore backup(path + ".dbk");
    ASSERT_EQ(backup.OpenDatabaseFile(OpenMode::kReadOnly), 0);
    EXPECT_EQ(Texts(AllRecords(backup)), std::vector<std::string>{"committed"});
}

TEST_F(HostFiles, WriteChangesMovesTheLogIntoTheFile) {
    for (int i = 0; i < 20; ++i) {
        // Each record is a commit of its own and goes to the log first, which is why the log has a
        // size to check.
        AddRecord(*store, std::string("r").append(std::to_string(i)));
    }
    struct stat st;
    ASSERT_EQ(stat((path + "-wal").c_str(), &st), 0);
    EXPECT_GT(st.st_size, 0);
    ASSERT_EQ(store->WriteChanges(), 0);
    ASSERT_EQ(stat((path + "-wal").c_str(), &st), 0);
    // While the store is open the emptied log stays as a file of length 0; it is removed when the
    // store closes.
    EXPECT_EQ(st.st_size, 0);
    // The main file alone now holds every record.
    const std::string copy = dir.File("copy.db");
    // The copy is made without its log, so records still waiting there would be missing from the
    // count.
    WriteFileBytes(copy, ReadFileBytes(path));
    TestStore copied(copy);
    ASSERT_EQ(copied.OpenDatabaseFile(OpenMode::kReadOnly), 0);
    EXPECT_EQ(copied.RecordCount(), 20u);
    store->CloseDatabaseFile();
    EXPECT_FALSE(FileExists(path + "-wal"));
}

}  // namespace
}  // namespace vel::test
