// A store file shared between programs: a document's opening and the command-line
// writers beside it, their turns, and what each hears of the other's changes.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <thread>

#include "StoreFixture.h"
#include "velcore/ErrorCodes.h"
#include "velcore/StoreObserver.h"

namespace vel::test {
namespace {

using OpenMode = HostDatabaseFile::OpenMode;
using Sharing = StoreFixture;

// What an observer heard, one line a notice: "+text", "~text" or "-text".
class Heard : public StoreObserver {
public:
    // The text is taken when the notice arrives, so a later edit to the record does not change a
    // line already noted.
    void RecordCommitted(HostRecord& record, bool isNew) override {
        lines.push_back(std::string(isNew ? "+" : "~").append(record.Describe()));
    }
    void RecordDeleted(HostRecord& record) override {
        lines.push_back(std::string("-").append(record.Describe()));
    }
    // Swapping leaves the list empty, so each expectation sees just the notices that came since
    // the previous Take.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }
    std::vector<std::string> lines;
};

// Two store objects have the same file open at once. ReadOutsideChanges on the first brings in
// what the second committed, returns how many records that touched and passes each one to the
// observers.
TEST_F(Sharing, AWriterBesideADocumentIsHeardThereAsItsOwnChanges) {
    Heard heard;
    store->AddObserver(&heard);
    const RecordId shown = AddRecord(*store, "shown")->Id();
    RecordPtr live = store->FindRecordById(shown);
    // Drops what the store's own commit reported, so that the next Take holds nothing but the
    // other writer's changes.
    heard.Take();
    // The baseline: a store's own commit does not count as an outside change.
    EXPECT_EQ(store->ReadOutsideChanges(), 0);

    TestStore beside(path);
    ASSERT_EQ(beside.OpenDatabaseFile(OpenMode::kShared), 0);
    EXPECT_FALSE(beside.IsWriteProtected());
    AddRecord(beside, "added beside");
    // This is the second store's own object for the same id, separate from live. The change can
    // therefore reach live through the file and ReadOutsideChanges, not through a shared pointer.
    RecordPtr changed = beside.FindRecordById(shown);
    RecordAccessor(changed).SetFieldText(kTextTag, "changed beside");
    beside.CommitRecord(*changed);
    // Two, for one new record and one changed record.
    EXPECT_EQ(store->ReadOutsideChanges(), 2);
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"+added beside", "~changed beside"}));
    // The object the document shows is the one that changed.
    EXPECT_EQ(TextOf(live), "changed beside");
    // Changes are taken in once; with no commit in between, a second call finds nothing.
    EXPECT_EQ(store->ReadOutsideChanges(), 0);

    // Its own change after the other's is not heard twice, and ids never collide.
    const RecordId mine = AddRecord(*store, "mine")->Id();
    // Clears the notice of "mine", so the next list would show it if ReadOutsideChanges reported
    // it a second time.
    heard.Take();
    // The notice of a deletion carries the last text the first store had read, which is why
    // "-changed beside" is expected below and not "-shown".
    beside.DeleteRecord(*changed);
    const RecordId theirs = AddRecord(beside, "theirs")->Id();
    EXPECT_NE(mine, theirs);
    // Two again, the deletion and "theirs". The store's own "mine" lies between the other writer's
    // changes and is left out of the count.
    EXPECT_EQ(store->ReadOutsideChanges(), 2);
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"-changed beside", "+theirs"}));
    EXPECT_EQ(store->FindRecordById(shown), nullptr);
    // The observer lives on this function's stack while the store belongs to the fixture, so it
    // has to be taken off before it goes out of scope.
    store->RemoveObserver(&heard);
}

// A child process holds a write transaction while the parent commits a record. The commit has to
// outlast the hold and succeed, not fail with a busy error.
TEST_F(Sharing, AWriterThatFindsTheFileBusyWaitsItsTurn) {
    // Closed before the fork, because an SQLite connection must not be carried into a child
    // process.
    store.reset();
    // The child sends a byte through this pipe once it has begun its transaction. Without that
    // signal the parent could commit first and never meet a busy file.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        // Another program's transaction, held for a while.
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // IMMEDIATE takes the write lock at once. A plain BEGIN would take none until the first
        // statement, and this transaction has no statements.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        (void)!write(ready[1], "x", 1);
        // Long enough that the parent's commit falls inside the hold: it starts as soon as the
        // byte arrives, 700 ms before the COMMIT.
        usleep(700 * 1000);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Leaves without running the exit handlers and destructors copied from the parent, so the
        // child does not go on as a second test run.
        _exit(0);
    }
    char signal = 0;
    // Blocks until the child has its transaction open.
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    TestStore writer(path);
    ASSERT_EQ(writer.OpenDatabaseFile(OpenMode::kShared), 0);
    // RaisedBy gives 0 when nothing was raised, so a busy error that reached the caller would show
    // here as its code.
    EXPECT_EQ(RaisedBy([&] { AddRecord(writer, "after the wait"); }), 0);
    int status = 0;
    // Reaps the child, which has committed and closed its connection by then.
    waitpid(child, &status, 0);
    // The child's transaction was empty, so the one record is the writer's.
    EXPECT_EQ(writer.RecordCount(), 1u);
    close(ready[0]);
    close(ready[1]);
}

// A program closing the file asks whether it is the last one there by taking the
// write lock of the byte every opening holds, for a moment. One opening meanwhile
// waits for it instead of reporting the file unreadable.
TEST_F(Sharing, AnOpeningWaitsOutAnotherProgramAskingWhetherItIsAlone) {
    // An open store holds the byte itself, and the write lock asked for below would then be
    // refused.
    store.reset();
    const int other = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // Locks may cover bytes past the end of a file, so this one stays clear of the data.
    lock.l_start = off_t(1) << 62;  // the presence byte
    lock.l_len = 1;
    // An F_OFD lock belongs to the open file description, not to the process. It therefore
    // conflicts with locks taken through other descriptors here, and one process can play both
    // programs. These locks need l_pid to be zero, which the empty initializer gives.
    ASSERT_EQ(fcntl(other, F_OFD_SETLK, &lock), 0);
    // After 100 ms the write lock becomes a read lock, which other read locks on the byte can
    // share. The lambda changes lock by reference, so the main thread leaves it alone until the
    // join.
    std::thread letGo([&] {
        usleep(100 * 1000);
        lock.l_type = F_RDLCK;
        fcntl(other, F_OFD_SETLK, &lock);
    });
    TestStore writer(path);
    EXPECT_EQ(writer.OpenDatabaseFile(OpenMode::kShared), 0);
    // Joined before the close, so the descriptor is still open when the thread uses it.
    letGo.join();
    close(other);
}

// The kernel lets root write to a file whatever its mode bits say, so an attempt to open it for
// writing would prove nothing there. The expected answer has to follow from the bits themselves.
TEST_F(Sharing, AFileWithoutWriteBitsIsWriteProtectedEvenForRoot) {
    AddRecord(*store, "kept");
    store.reset();
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Compared after the loop, to show that neither the openings nor the refused commits touched
    // the file.
    const std::string before = ReadFileBytes(path);
    // Both writing modes open the file successfully and can read it; the refusal comes at the
    // commit.
    for (const OpenMode mode : {OpenMode::kReadWrite, OpenMode::kShared}) {
        TestStore opened(path);
        ASSERT_EQ(opened.OpenDatabaseFile(mode), 0);
        EXPECT_TRUE(opened.IsWriteProtected());
        EXPECT_EQ(RaisedBy([&] { AddRecord(opened, "more"); }), kErrWriteProtected);
    }
    EXPECT_TRUE(ReadFileBytes(path) == before);
    // The same rule applied to a folder: without write bits, creating a store in it gives the same
    // error code.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    TestStore inReadOnlyFolder(dir.File("new.db"));
    EXPECT_EQ(inReadOnlyFolder.StoreCreate(), kErrWriteProtected);
    // Gives the write bit back, without which an ordinary user could not delete what the folder
    // holds.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
}

// One record is damaged behind the store's back and a program then ends without closing the file.
// The next opening has to find the damage by itself, before anyone asks for that record.
TEST_F(Sharing, AfterAnUncleanCloseTheWholeFileIsCheckedAtOpening) {
    AddRecord(*store, "one");
    const RecordId two = AddRecord(*store, "two")->Id();
    store.reset();
    // Puts a single zero byte in place of the encoded record, through plain SQL while no store has
    // the file open.
    RawExec(path, "UPDATE records SET data = x'00' WHERE id = " + std::to_string(two));
    // A program killed while it had the file open leaves its log behind.
    const int status = RunInChild([&]() -> int {
        TestStore killed(path);
        if (killed.OpenDatabaseFile() != 0) {
            return 1;
        }
        AddRecord(killed, "three");
        // Skips the destructor of killed, so the store is never closed. The status 0 also tells
        // this path from the failed opening, which returns 1.
        _exit(0);
    });
    ASSERT_EQ(status, 0);
    // Makes sure the log really was left; without it the opening below would not be the case under
    // test.
    ASSERT_TRUE(FileExists(path + "-wal"));
    TestStore reopened(path);
    int told = 0;
    // Set before the opening, since the check runs during it and a later listener would miss the
    // notice.
    reopened.SetTroubleListener([&] { ++told; });
    ASSERT_EQ(reopened.OpenDatabaseFile(), 0);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(reopened.MetDamage());
    EXPECT_EQ(reopened.UnreadableRecordCount(), 1u);
    // The damaged record is left out while its neighbours stay readable, including "three", which
    // was committed just before the program ended.
    EXPECT_EQ(Texts(AllRecords(reopened)), (std::vector<std::string>{"one", "three"}));
}

// A file as the first format wrote it: the keys in a table of their own and the ids
// from AUTOINCREMENT.
void WriteFirstFormat(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // SQLite keeps user_version as a signed 32-bit number, so the kind is cast before it is
    // printed.
    const std::string sql = "PRAGMA application_id = " + std::to_string(0x56454C53) +
                            "; PRAGMA user_version = " + std::to_string(int32_t(kTestKind)) +
                            R"sql(;
CREATE TABLE store_info(name TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE records(id INTEGER PRIMARY KEY AUTOINCREMENT, kind INTEGER NOT NULL,
    data BLOB NOT NULL, keys BLOB NOT NULL, identity BLOB NOT NULL, stamp INTEGER NOT NULL);
CREATE TABLE tombstones(record_id INTEGER PRIMARY KEY, identity BLOB NOT NULL,
    stamp INTEGER NOT NULL);
CREATE TABLE keys(idx INTEGER NOT NULL, key BLOB NOT NULL, record_id INTEGER NOT NULL,
    PRIMARY KEY(idx, key, record_id)) WITHOUT ROWID;
CREATE TABLE blocks(number INTEGER PRIMARY KEY, bytes BLOB NOT NULL);
INSERT INTO store_info VALUES('format', 1), ('identity', x'00112233445566778899AABBCCDDEEFF'),
    ('stamp', 7), ('indexes', '4,2');
PRAGMA journal_mode = WAL;
)sql";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    // Parameter 1 is bound once and used twice, so each record's stamp equals its id.
    sqlite3_prepare_v2(db,
                       "INSERT INTO records(id, kind, data, keys, identity, stamp)"
                       " VALUES(?1, 1000, ?2, x'', randomblob(16), ?1)",
                       -1, &insert, nullptr);
    sqlite3_stmt* key = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO keys VALUES(1, ?2, ?1)", -1, &key, nullptr);
    // Key order differs from id order: by id the texts run bravo, alpha, charlie, by key alpha,
    // bravo, charlie. A query that ignored the keys would show it. Id 4 is left out as a gap.
    const struct {
        int id;
        const char* text;
        uint8_t key;
    } rows[] = {{2, "bravo", 2}, {3, "alpha", 1}, {5, "charlie", 3}};
    for (const auto& row : rows) {
        RecordData data;
        data.SetKind(1000);
        data.Set(kTextTag, row.text);
        data.Set(kKeyTag, std::string(1, char(row.key)));
        const std::string blob = data.Encode();
        // The one-byte field padded to four bytes, as index 1 stores it: key 2 becomes 2, 0, 0, 0.
        const uint8_t keyBytes[4] = {row.key, 0, 0, 0};
        sqlite3_bind_int(insert, 1, row.id);
        // SQLITE_TRANSIENT makes SQLite copy the bytes. The binding outlives this pass of the
        // loop, while blob does not.
        sqlite3_bind_blob(insert, 2, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        // A statement that has been stepped must be reset before it can be bound and run again for
        // the next row.
        sqlite3_reset(insert);
        sqlite3_bind_int(key, 1, row.id);
        sqlite3_bind_blob(key, 2, keyBytes, 4, SQLITE_TRANSIENT);
        sqlite3_step(key);
        sqlite3_reset(key);
    }
    // Both statements go before the connection, because sqlite3_close refuses to close while a
    // statement is still alive.
    sqlite3_finalize(insert);
    sqlite3_finalize(key);
    // Ids up to 9 were given once.
    sqlite3_exec(db, "UPDATE sqlite_sequence SET seq = 9 WHERE name = 'records'", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}

// Reading must leave an old file byte for byte as it was. Opening it for writing moves it to
// format 2, keeps the records' encoded bytes and leaves a backup beside it.
TEST(FirstFormat, IsReadAsItIsAndBroughtUpToDateWhenWritten) {
    TempDir dir;
    const std::string path = dir.File("old.db");
    WriteFirstFormat(path);
    const std::string before = ReadFileBytes(path);
    // Kept to show that the change of format copies a record's bytes and does not encode them
    // anew.
    const std::string blob = RawBlob(path, "SELECT data FROM records WHERE id = 5");
    {
        // The inner scope closes the reader before the file's bytes are compared.
        TestStore reader(path);
        ASSERT_EQ(reader.OpenDatabaseFile(OpenMode::kReadOnly), 0);
        RecordList found;
        // The stored keys 1,0,0,0 and 2,0,0,0 lie within these bounds, while charlie's 3,0,0,0
        // lies above them.
        ASSERT_EQ(reader.QueryRange(Bytes{1}, Bytes{2, 0xFF}, 1, found), 0);
        EXPECT_EQ(Texts(found), (std::vector<std::string>{"alpha", "bravo"}));
    }
    EXPECT_TRUE(ReadFileBytes(path) == before);

    TestStore writer(path);
    ASSERT_EQ(writer.OpenDatabaseFile(), 0);
    RecordList found;
    ASSERT_EQ(writer.QueryRange(Bytes{0}, Bytes{0xFF}, 1, found), 0);
    EXPECT_EQ(Texts(found), (std::vector<std::string>{"alpha", "bravo", "charlie"}));
    // The old sequence stood at 9 although the highest id present is 5. The next id is therefore
    // 10 and not 6, so an id once given is not used again.
    EXPECT_EQ(AddRecord(writer, "delta", {4})->Id(), 10u);
    // Closed first, so the checks below read the file as the store left it.
    writer.CloseDatabaseFile();
    EXPECT_EQ(RawInt(path, "SELECT value FROM store_info WHERE name = 'format'"), 2);
    EXPECT_EQ(RawBlob(path, "SELECT data FROM records WHERE id = 5"), blob);
    EXPECT_EQ(RawInt(path, "SELECT count(*) FROM sqlite_schema WHERE name = 'keys'"), 0);
    // The backup made before the change holds the file as it was.
    TestStore backup(path + ".dbk");
    // Opened read-only so that the backup is not itself brought up to date. Three records means
    // "delta" is not in it.
    ASSERT_EQ(backup.OpenDatabaseFile(OpenMode::kReadOnly), 0);
    EXPECT_EQ(backup.RecordCount(), 3u);
}

}  // namespace
}  // namespace vel::test
