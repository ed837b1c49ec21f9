/*
 * Single records are taken through their whole life here: made, committed, found, deleted,
 * committed again, rolled back and read from a reopened file. Two kinds of state are checked
 * against each other, the live record object and the row in the SQLite file, which RawBlob, RawInt
 * and RawExec reach without going through the store. Calls such as CommitRecord, DeleteRecord and
 * FindRecordById raise their errors, which RaisedBy turns into a code to compare, while the
 * update, query and block calls return theirs. Later tests cover observers, write protection,
 * changes by a second store, damaged rows and changed index layouts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "StoreFixture.h"
#include "velcore/ErrorCodes.h"
#include "velcore/ErrorFrame.h"
#include "velcore/StoreObserver.h"

namespace vel::test {
namespace {

using Records = StoreFixture;

// Reads the identity column from the file itself, so it sees what was committed and not what an
// object in memory holds.
std::string IdentityOf(const std::string& path, RecordId id) {
    return RawBlob(path, "SELECT identity FROM records WHERE id = " + std::to_string(id));
}

// The fields are chosen for what a careless round trip would lose: line breaks, UTF-8, a negative
// short, a long with its top bit set, zero bytes, and a field that is present but empty.
TEST_F(Records, ReadBackByteForByteAfterReopening) {
    RecordPtr record = store->NewRecord();
    RecordAccessor access(record);
    access.SetFieldShort(kKindTag, 1001);
    access.SetFieldText(kTextTag, "Dentist\r\n\xE2\x82\xAC 40");
    access.SetFieldShort(kShortTag, -12345);
    access.SetFieldLong(kLongTag, 0xFEDCBA98);
    access.SetFieldBytes(kBlobTag, std::string("\x00\xFF\x00\x00\xFF\xFF", 6));
    access.SetFieldText(0x0632, "");
    // Copied before the commit, so the comparison after reopening is with what was set, not with
    // what the commit left in the object.
    const RecordData written = record->Data();
    store->CommitRecord(*record);
    const RecordId id = record->Id();
    ASSERT_NE(id, 0u);
    EXPECT_FALSE(record->IsModified());
    record.reset();

    Reopen();
    RecordPtr read = store->FindRecordById(id);
    ASSERT_TRUE(read);
    // A record read from the file must be of the store's own record class, just like one made by
    // NewRecord.
    EXPECT_NE(dynamic_cast<TestRecord*>(read.get()), nullptr);
    EXPECT_EQ(read->Data(), written);
    RecordAccessor back(read);
    EXPECT_EQ(back.GetRecordKind(), 1001);
    EXPECT_EQ(back.GetFieldShort(kShortTag), -12345);
    EXPECT_EQ(back.GetFieldLong(kLongTag), 0xFEDCBA98u);
    EXPECT_EQ(back.GetFieldBytes(kBlobTag), std::string("\x00\xFF\x00\x00\xFF\xFF", 6));
    // An empty field has length 0 and a missing one -1, so the two can be told apart. Reading a
    // missing short gives the fallback that was passed in.
    EXPECT_EQ(back.GetFieldLength(0x0632), 0);
    EXPECT_EQ(back.GetFieldLength(0x0732), -1);
    EXPECT_EQ(back.GetFieldShort(0x0732, -1), -1);
    // An unknown id gives null and raises nothing. The same goes for 0, the id of a record that
    // has not been committed.
    EXPECT_EQ(store->FindRecordById(id + 1), nullptr);
    EXPECT_EQ(store->FindRecordById(0), nullptr);
}

TEST_F(Records, IdsAreNeverReusedAndADeletedRecordComesBackUnderItsId) {
    RecordPtr a = AddRecord(*store, "a");
    RecordPtr b = AddRecord(*store, "b");
    RecordPtr c = AddRecord(*store, "c");
    const std::string identity = IdentityOf(path, b->Id());
    ASSERT_EQ(identity.size(), 16u);
    EXPECT_NE(identity, IdentityOf(path, a->Id()));

    const RecordId lastId = c->Id();
    // The record with the highest id goes first, because taking the largest id in the table plus
    // one would hand 3 out again here.
    store->DeleteRecord(*c);
    EXPECT_GT(AddRecord(*store, "d")->Id(), lastId);

    const RecordId bId = b->Id();
    store->DeleteRecord(*b);
    // Deleting removes the row but leaves the object its id and fields, which is what lets it be
    // committed again further down.
    EXPECT_EQ(b->Id(), bId);
    EXPECT_EQ(TextOf(b), "b");
    EXPECT_EQ(store->FindRecordById(bId), nullptr);
    EXPECT_EQ(store->RecordCount(), 2u);
    // The identity moves to a tombstone row, from where the second commit can take it back.
    EXPECT_EQ(
        RawBlob(path, "SELECT identity FROM tombstones WHERE record_id = " + std::to_string(bId)),
        identity);
    EXPECT_EQ(RaisedBy([&] { store->DeleteRecord(*b); }), kErrNoRecord);

    // Committing a deleted record puts it back under its old id and identity and removes the
    // tombstone, and the store again hands out this same object for the id.
    store->CommitRecord(*b);
    EXPECT_EQ(b->Id(), bId);
    EXPECT_EQ(store->FindRecordById(bId), b);
    EXPECT_EQ(IdentityOf(path, bId), identity);
    EXPECT_EQ(
        RawInt(path, "SELECT count(*) FROM tombstones WHERE record_id = " + std::to_string(bId)),
        0);

    // Commits keep the identity and take ever larger stamps.
    const int64_t stamp =
        RawInt(path, "SELECT stamp FROM records WHERE id = " + std::to_string(bId));
    RecordAccessor(b).SetFieldText(kTextTag, "b2");
    store->CommitRecord(*b);
    EXPECT_EQ(IdentityOf(path, bId), identity);
    EXPECT_GT(RawInt(path, "SELECT stamp FROM records WHERE id = " + std::to_string(bId)), stamp);
    // The stamp counter in store_info equals the largest stamp in use, so the next commit can go
    // above it.
    EXPECT_EQ(RawInt(path, "SELECT value FROM store_info WHERE name = 'stamp'"),
              RawInt(path, "SELECT max(stamp) FROM records"));
}

TEST_F(Records, OneLiveObjectPerRecordKeepsItsInMemoryState) {
    const RecordId id = AddRecord(*store, "kept")->Id();
    RecordPtr first = store->FindRecordById(id);
    // Changed but not committed: from here on the object and the file differ, which shows where
    // each later read gets its text.
    RecordAccessor(first).SetFieldText(kTextTag, "being edited");
    EXPECT_EQ(store->FindRecordById(id), first);
    RecordList all = AllRecords(*store);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(TextOf(all[0]), "being edited");

    // Once nobody holds it, the next read comes from the file.
    first.reset();
    // The list shares ownership of the record, so it has to let go as well before the object is
    // gone and its edit with it.
    all.clear();
    EXPECT_EQ(TextOf(store->FindRecordById(id)), "kept");
}

// A record that has an id belongs to one opening of the file. Closing cuts that tie for good, and
// opening the same file again does not restore it.
TEST_F(Records, ClosingDetachesLiveRecords) {
    RecordPtr record = AddRecord(*store, "x");
    RecordPtr fresh = store->NewRecord();
    EXPECT_EQ(record->Store(), store.get());
    store->CloseDatabaseFile();
    EXPECT_EQ(record->Store(), nullptr);
    EXPECT_EQ(fresh->Store(), nullptr);
    EXPECT_EQ(RaisedBy([&] { store->CommitRecord(*record); }), kErrNotOpen);
    EXPECT_EQ(RaisedBy([&] { store->FindRecordById(1); }), kErrNotOpen);

    ASSERT_EQ(store->OpenDatabaseFile(), 0);
    // The object still carries its id but is refused. To go on working with that record, it must
    // be found again in the reopened store.
    EXPECT_EQ(RaisedBy([&] { store->CommitRecord(*record); }), kErrNotOpen);
    // A record never committed anywhere may still be committed here.
    store->CommitRecord(*fresh);
    EXPECT_NE(fresh->Id(), 0u);
    EXPECT_EQ(fresh->Store(), store.get());
}

// The id is 0 until the first commit, so keys built before the id was assigned would have recorded
// 0 here. There are two entries because the store declares two indexes.
TEST_F(Records, KeysAreBuiltWithTheNewIdAlreadyAssigned) {
    RecordPtr record = AddRecord(*store, "k", {1, 2, 3, 4});
    ASSERT_EQ(store->keyIds.size(), 2u);
    EXPECT_EQ(store->keyIds[0], record->Id());
    EXPECT_EQ(store->keyIds[1], record->Id());
}

TEST_F(Records, OversizedFieldsAndRecordsAreRefusedAndNothingIsWritten) {
    RecordPtr kept = AddRecord(*store, "kept");
    // New commits go to SQLite's write-ahead log first, so an unchanged log shows that the
    // refusals came before anything was written.
    const std::string logBefore = ReadFileBytes(path + "-wal");

    RecordPtr big = store->NewRecord();
    RecordAccessor(big).SetFieldBytes(kBlobTag,
                                      std::string(HostDatabaseFile::kMaxFieldBytes + 1, 'x'));
    EXPECT_EQ(RaisedBy([&] { store->CommitRecord(*big); }), kErrFieldTooLarge);
    EXPECT_EQ(big->Id(), 0u);

    RecordPtr huge = store->NewRecord();
    // Each field is exactly at the field limit and would pass alone. It is the sum of the 17 that
    // goes over the record limit, which is reported with the same code.
    for (FieldTag tag = 1; tag <= 17; ++tag) {
        RecordAccessor(huge).SetFieldBytes(tag, std::string(HostDatabaseFile::kMaxFieldBytes, 'y'));
    }
    EXPECT_EQ(RaisedBy([&] { store->CommitRecord(*huge); }), kErrFieldTooLarge);

    // The same check for a record already in the file, where a refused commit must leave the old
    // row in place.
    RecordAccessor(kept).SetFieldBytes(kBlobTag,
                                       std::string(HostDatabaseFile::kMaxFieldBytes + 1, 'z'));
    EXPECT_EQ(RaisedBy([&] { store->CommitRecord(*kept); }), kErrFieldTooLarge);
    EXPECT_EQ(store->RecordCount(), 1u);
    // A settings block is held to the record limit, not the field limit, and the error is returned
    // rather than raised.
    EXPECT_EQ(store->WriteFileBlock(0, std::string(HostDatabaseFile::kMaxRecordBytes + 1, 'b')),
              kErrFieldTooLarge);
    EXPECT_EQ(ReadFileBytes(path + "-wal"), logBefore);

    // Drops the object along with its oversized field, so the checks below see the stored row.
    kept.reset();
    Reopen();
    EXPECT_EQ(TextOf(store->FindRecordById(1)), "kept");
    EXPECT_FALSE(RecordAccessor(store->FindRecordById(1)).HasField(kBlobTag));

    // A field of exactly the limit is fine.
    RecordPtr limit = store->NewRecord();
    RecordAccessor(limit).SetFieldBytes(kBlobTag,
                                        std::string(HostDatabaseFile::kMaxFieldBytes, 'w'));
    store->CommitRecord(*limit);
    EXPECT_NE(limit->Id(), 0u);
}

TEST_F(Records, SettingsBlocksRoundTripAndAnUnwrittenBlockReadsEmpty) {
    // The explicit length of 4 keeps the zero byte inside the literal, and the 238 zero bytes
    // after it show that trailing zeros are not trimmed.
    const std::string header = std::string("w\0\xD0\x07", 4) + std::string(238, '\0');
    ASSERT_EQ(store->WriteFileBlock(0, header), 0);
    ASSERT_EQ(store->WriteFileBlock(2, std::string("\x00\x0B", 2)), 0);
    ASSERT_EQ(store->WriteFileBlock(2, std::string("\x00\x0C", 2)), 0);
    ASSERT_EQ(store->WriteFileBlock(3, "gone"), 0);
    // Writing an empty block makes it read like one never written, which is why 3 is among the
    // unwritten blocks below.
    ASSERT_EQ(store->WriteFileBlock(3, ""), 0);
    Reopen();
    // Starts out filled, so a read that left the string untouched would be noticed.
    std::string out = "stale";
    ASSERT_EQ(store->ReadFileBlock(0, out), 0);
    EXPECT_EQ(out, header);
    ASSERT_EQ(store->ReadFileBlock(2, out), 0);
    EXPECT_EQ(out, std::string("\x00\x0C", 2));
    for (const int unwritten : {1, 3, 99}) {
        out = "stale";
        ASSERT_EQ(store->ReadFileBlock(unwritten, out), 0);
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(store->ReadFileBlock(-1, out), kErrBadArgument);
    EXPECT_EQ(store->WriteFileBlock(-1, "x"), kErrBadArgument);
}

TEST_F(Records, CloneRecordDataMakesANewRecordWithTheSameFieldsInAnotherStore) {
    // Takes id 1, so the source gets id 2. The copy becomes 1 in the other store, which shows that
    // the id does not travel with the data.
    AddRecord(*store, "first");
    RecordPtr source = AddRecord(*store, "holiday", {9, 9, 9, 9});
    RecordAccessor(source).SetFieldBytes(kBlobTag, std::string("\x00\x01\x02", 3));
    store->CommitRecord(*source);

    const std::string otherPath = dir.File("other.db");
    TestStore other(otherPath);
    ASSERT_EQ(other.StoreCreate(), 0);
    ASSERT_EQ(other.OpenDatabaseFile(), 0);
    ASSERT_EQ(other.BeginUpdate(1), 0);
    RecordPtr copy = other.NewRecord(HostDatabaseFile::CloneRecordData(*source));
    other.CommitRecord(*copy);
    ASSERT_EQ(other.EndUpdate(), 0);

    EXPECT_EQ(copy->Id(), 1u);
    EXPECT_NE(copy->Id(), source->Id());
    EXPECT_EQ(copy->Data(), source->Data());
    EXPECT_EQ(copy->Store(), &other);
    // Identities tell records apart across files, so a copy gets one of its own although its
    // fields are equal.
    EXPECT_NE(IdentityOf(otherPath, copy->Id()), IdentityOf(path, source->Id()));
    RecordList found;
    const Bytes key = {9, 9, 9, 9};
    ASSERT_EQ(other.QueryRange(key, key, 1, found), 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], copy);
}

// ---- Updates ----

TEST_F(Records, AnUpdateIsOneTransactionThatNests) {
    // A second store on the same file sees committed data only, which makes it the witness for
    // when the transaction really ends.
    TestStore reader(path);
    ASSERT_EQ(reader.OpenDatabaseFile(HostDatabaseFile::OpenMode::kReadOnly), 0);
    ASSERT_EQ(store->BeginUpdate(), 0);
    ASSERT_EQ(store->BeginUpdate(), 0);
    AddRecord(*store, "one");
    AddRecord(*store, "two");
    // The inner end merely lowers the nesting: the store is still in its update and the reader
    // still counts 0 records. The outer end commits both records at once.
    ASSERT_EQ(store->EndUpdate(), 0);
    EXPECT_TRUE(store->InUpdate());
    EXPECT_EQ(reader.RecordCount(), 0u);
    ASSERT_EQ(store->EndUpdate(), 0);
    EXPECT_FALSE(store->InUpdate());
    EXPECT_EQ(reader.RecordCount(), 2u);
}

TEST_F(Records, CancelUpdateRollsBackRecordsAndObjects) {
    RecordPtr kept = AddRecord(*store, "kept");
    const RecordId keptId = kept->Id();
    ASSERT_EQ(store->BeginUpdate(), 0);
    RecordPtr added = AddRecord(*store, "added");
    const RecordId addedId = added->Id();
    RecordAccessor(kept).SetFieldText(kTextTag, "changed");
    store->CommitRecord(*kept);
    // The record is changed and then deleted within one update, so the cancel has to undo both
    // steps.
    store->DeleteRecord(*kept);
    store->CancelUpdate();

    EXPECT_FALSE(store->InUpdate());
    // The object loses the id it was given and counts as modified again, because the file no
    // longer has a row for it.
    EXPECT_EQ(added->Id(), 0u);
    EXPECT_TRUE(added->IsModified());
    EXPECT_EQ(store->FindRecordById(addedId), nullptr);
    // The deletion is undone for the object too: the store finds it under its id as before. It
    // keeps the text "changed", which the file does not have, and so reports itself modified.
    EXPECT_EQ(store->FindRecordById(keptId), kept);
    EXPECT_TRUE(kept->IsModified());
    kept.reset();
    EXPECT_EQ(TextOf(store->FindRecordById(keptId)), "kept");
    EXPECT_EQ(store->RecordCount(), 1u);

    // The rolled-back record commits again as a new one.
    store->CommitRecord(*added);
    EXPECT_NE(added->Id(), 0u);
}

TEST_F(Records, AnErrorInsideAnUpdateRollsBackTheWholeUpdate) {
    ASSERT_EQ(store->BeginUpdate(), 0);
    RecordPtr first = AddRecord(*store, "first");
    RecordPtr big = store->NewRecord();
    RecordAccessor(big).SetFieldBytes(kBlobTag,
                                      std::string(HostDatabaseFile::kMaxFieldBytes + 1, 'x'));
    // The failed commit ends the whole update at once, taking the good record before it along,
    // instead of waiting for EndUpdate.
    EXPECT_EQ(RaisedBy([&] { store->CommitRecord(*big); }), kErrFieldTooLarge);
    EXPECT_FALSE(store->InUpdate());
    EXPECT_EQ(first->Id(), 0u);
    // The first EndUpdate afterwards returns the error that ended the update, so a caller who
    // checks only there still learns of it. The error is reported once, and the next call returns
    // 0.
    EXPECT_EQ(store->EndUpdate(), kErrFieldTooLarge);
    EXPECT_EQ(store->EndUpdate(), 0);

    // Later commits stand on their own again.
    AddRecord(*store, "after");
    Reopen();
    EXPECT_EQ(Texts(AllRecords(*store)), std::vector<std::string>{"after"});
}

// The guard cancels when an exception unwinds its scope and commits when the scope is left
// normally, even without a call to End. Calling End is the way to get the error code, as a
// destructor cannot return one.
TEST_F(Records, StoreUpdateCancelsWhenItsScopeIsLeftByAnError) {
    EXPECT_THROW(
        {
            StoreUpdate update(*store);
            AddRecord(*store, "lost");
            RaiseError(kErrCancelled);
        },
        HostError);
    EXPECT_EQ(store->RecordCount(), 0u);
    {
        StoreUpdate update(*store);
        AddRecord(*store, "kept");
        EXPECT_EQ(update.End(), 0);
    }
    {
        StoreUpdate update(*store);
        AddRecord(*store, "also kept");
    }
    EXPECT_EQ(store->RecordCount(), 2u);
}

// Notes each call as text with the id the record has at that moment, so that order, kind and id
// can be compared in one go.
class Recorder : public StoreObserver {
public:
    void RecordCommitted(HostRecord& record, bool isNew) override {
        events.push_back((isNew ? "new " : "changed ") + std::to_string(record.Id()));
    }
    void RecordDeleted(HostRecord& record) override {
        events.push_back("deleted " + std::to_string(record.Id()));
    }
    std::vector<std::string> events;
};

// Outside an update a change is told right after its commit. Inside one it is held back until the
// update ends, and a cancelled update tells nothing.
TEST_F(Records, ObserversHearOfChangesOnceTheyAreCommitted) {
    Recorder recorder;
    store->AddObserver(&recorder);
    RecordPtr record = AddRecord(*store, "a");
    store->CommitRecord(*record);
    store->DeleteRecord(*record);
    // Committing a deleted record counts as new, although it returns under its old id 1.
    store->CommitRecord(*record);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"new 1", "changed 1", "deleted 1", "new 1"}));

    recorder.events.clear();
    ASSERT_EQ(store->BeginUpdate(), 0);
    AddRecord(*store, "b");
    EXPECT_TRUE(recorder.events.empty());
    ASSERT_EQ(store->EndUpdate(), 0);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"new 2"});

    recorder.events.clear();
    ASSERT_EQ(store->BeginUpdate(), 0);
    AddRecord(*store, "c");
    store->CancelUpdate();
    EXPECT_TRUE(recorder.events.empty());

    // The store was handed a plain pointer to a local object, which is gone before the fixture's
    // store is, so it has to be taken out again.
    store->RemoveObserver(&recorder);
    AddRecord(*store, "d");
    EXPECT_TRUE(recorder.events.empty());
}

// ---- Read-only and outside changes ----

TEST_F(Records, AReadOnlyStoreRefusesEveryWrite) {
    AddRecord(*store, "x");
    store.reset();
    // Removed while the store is closed, so that the last check can show that opening read-only
    // does not make this file anew.
    std::filesystem::remove(path + ".dbk");
    Reopen(HostDatabaseFile::OpenMode::kReadOnly);
    const std::string before = ReadFileBytes(path);
    EXPECT_TRUE(store->IsWriteProtected());
    RecordPtr record = store->FindRecordById(1);
    ASSERT_TRUE(record);
    EXPECT_EQ(RaisedBy([&] { store->DeleteRecord(*record); }), kErrWriteProtected);
    EXPECT_EQ(store->WriteFileBlock(0, "w"), kErrWriteProtected);
    // Caught by hand because the error must also name the file it concerns, and RaisedBy gives the
    // code alone.
    try {
        store->CommitRecord(*record);
        ADD_FAILURE() << "a write-protected store took a commit";
    } catch (const HostError& error) {
        EXPECT_EQ(error.Code(), kErrWriteProtected);
        EXPECT_EQ(error.Info(), path);
    }
    // An update may still be opened (a reload does), it just has nothing to write.
    EXPECT_EQ(store->BeginUpdate(), 0);
    EXPECT_EQ(store->EndUpdate(), 0);
    // Clearing the flags must not lift a write protection that comes from the way the file was
    // opened.
    store->SetHostFlags(0);
    EXPECT_TRUE(store->IsWriteProtected());
    store.reset();
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_FALSE(FileExists(path + ".dbk"));
}

TEST_F(Records, ChangesFromOutsideAreNoticedAndReestablishRereads) {
    const RecordId id = AddRecord(*store, "old")->Id();
    store->CloseDatabaseFile();
    TestStore reader(path);
    ASSERT_EQ(reader.OpenDatabaseFile(HostDatabaseFile::OpenMode::kReadOnly), 0);
    ASSERT_EQ(store->OpenDatabaseFile(), 0);
    // Held on to, so that the reader has a live object with the old text when the other store
    // commits.
    RecordPtr seen = reader.FindRecordById(id);
    EXPECT_FALSE(reader.StoreIsModified());

    RecordPtr record = store->FindRecordById(id);
    RecordAccessor(record).SetFieldText(kTextTag, "new");
    store->CommitRecord(*record);
    EXPECT_FALSE(store->StoreIsModified());
    EXPECT_TRUE(reader.StoreIsModified());
    // Noticing the change does not refresh anything. The reader goes on with its live object until
    // Reestablish detaches it, after which the same id gives a new object read from the file.
    EXPECT_EQ(TextOf(reader.FindRecordById(id)), "old");

    ASSERT_EQ(reader.Reestablish(), 0);
    EXPECT_EQ(seen->Store(), nullptr);
    EXPECT_FALSE(reader.StoreIsModified());
    EXPECT_EQ(TextOf(reader.FindRecordById(id)), "new");
}

TEST_F(Records, ARecordThatDoesNotDecodeIsSetAsideAndTheRestStaysUsable) {
    AddRecord(*store, "good", {1, 1, 1, 1});
    const RecordId bad = AddRecord(*store, "bad", {2, 2, 2, 2})->Id();
    AddRecord(*store, "also good", {3, 3, 3, 3});
    store.reset();
    const std::string damage = "UPDATE records SET data = x'FFFFFFFF01' WHERE id = ";
    // Replaces the data column alone and leaves the rest of the row as it was, so queries still
    // come upon this record and must pass over it.
    RawExec(path, damage + std::to_string(bad));
    const std::string stored = RawBlob(path, "SELECT data FROM records WHERE id = 2");
    // Built by hand rather than through Reopen, because the listener has to be in place before the
    // file is opened.
    store = std::make_unique<TestStore>(path);
    int told = 0;
    store->SetTroubleListener([&] { ++told; });
    ASSERT_EQ(store->OpenDatabaseFile(), 0);
    // Opening does not decode the records, so the damage is met at the first read that comes upon
    // it.
    EXPECT_FALSE(store->MetDamage());
    EXPECT_EQ(store->UnreadableRecordCount(), 0u);

    RecordList out;
    EXPECT_EQ(store->QueryRange(Bytes{0}, Bytes{0xFF}, 1, out), 0);
    EXPECT_EQ(Texts(out), (std::vector<std::string>{"good", "also good"}));
    EXPECT_EQ(store->FindRecordById(bad), nullptr);
    out.clear();
    EXPECT_EQ(
        store->QueryRange(HostDatabaseFile::IdKey(0), HostDatabaseFile::IdKey(UINT32_MAX), 0, out),
        0);
    EXPECT_EQ(out.size(), 2u);
    // Three reads came upon the same bad record, yet the listener is called once and the record
    // counted once.
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(store->MetDamage());
    EXPECT_FALSE(store->IsDamaged());
    EXPECT_EQ(store->UnreadableRecordCount(), 1u);

    // Writing goes on, around the record set aside, which is never rewritten.
    const RecordId added = AddRecord(*store, "new", {4, 4, 4, 4})->Id();
    EXPECT_GT(added, bad);
    HostDatabaseFile::CheckReport report;
    EXPECT_EQ(store->CheckFile(report), 0);
    EXPECT_EQ(report.unreadable, std::vector<RecordId>{bad});
    // The count takes in the unreadable record: the two good ones, the bad one and the new one.
    EXPECT_EQ(report.records, 4u);
    store.reset();
    EXPECT_EQ(RawBlob(path, "SELECT data FROM records WHERE id = 2"), stored);
}

// A plug-in whose key layout changed since the file was written.
class WiderKeyStore : public TestStore {
public:
    using TestStore::TestStore;
    // Index 1 gets keys two bytes longer than those in the file and index 2 stays as it was, so
    // one differing length is enough to call for a rebuild.
    void DefineIndexes() override {
        DefineIndex(kKeyBytes + 2);
        DefineIndex(kOtherKeyBytes);
    }
};

TEST_F(Records, KeysAreRebuiltWhenThePluginDeclaresOtherIndexes) {
    AddRecord(*store, "b", {2, 0, 0, 0});
    AddRecord(*store, "a", {1, 0, 0, 0});
    store.reset();
    WiderKeyStore wider(path);
    ASSERT_EQ(wider.OpenDatabaseFile(), 0);
    EXPECT_EQ(wider.KeyLength(1), kKeyBytes + 2);
    RecordList found;
    // Finding "a" shows that the keys were rebuilt: its old key 01 00 00 00 is a prefix of the
    // six-byte low bound, would sort before it, and would be left out.
    ASSERT_EQ(wider.QueryRange(Bytes{1, 0, 0, 0, 0, 0}, Bytes{2, 0, 0, 0, 0, 0}, 1, found), 0);
    EXPECT_EQ(Texts(found), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(RaisedBy([&] { wider.DefineIndex(int(HostDatabaseFile::kMaxKeyBytes) + 1); }),
              kErrBadArgument);
}

}  // namespace
}  // namespace vel::test
