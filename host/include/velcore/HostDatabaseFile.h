#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"
#include "velcore/HostRecord.h"
#include "velcore/KindCode.h"

namespace vel {

class StoreImpl;
class StoreObserver;

using RecordList = std::vector<RecordPtr>;
using KeyBytes = std::span<const uint8_t>;

// One record file of a document. Plug-ins derive their stores from it and supply
// the record class, the index keys and what a new file receives; the host keeps
// records, keys and numbered settings blocks in one SQLite database per file.
//
// Every committed record is durable when CommitRecord returns; BeginUpdate and
// EndUpdate group changes into one transaction. A file that cannot be opened as a
// store of this kind is refused with an error code and never written. A record whose
// stored bytes cannot be read is set aside: left in the file as it is, skipped by
// every query, and told to the store's trouble listener; the rest of the file stays
// usable. Damage that SQLite finds in the file itself write-protects the store.
//
// Nothing on the way of opening, querying or the first change costs in proportion to
// the file: the checks that read it all run after an unclean close, when asked
// (CheckFile), or before a whole new backup is made.
//
// Status results are 0 or an ErrorCode. Record operations raise their errors
// (RaiseError) so that the caller's guarded block handles them.
class VEL_EXPORT HostDatabaseFile {
public:
    enum class OpenMode {
        kReadWrite,  // a document's opening: a second one on the file is refused as in use
        kReadOnly,
        kShared,  // writes beside a document that has the file open (a command-line
                  // tool); writers wait for each other up to kBusyMilliseconds
    };
    static constexpr int kBusyMilliseconds = 5000;

    // What CheckFile found.
    struct CheckReport {
        size_t records = 0;
        std::vector<RecordId> unreadable;   // records whose bytes cannot be read
        std::vector<std::string> problems;  // SQLite's findings of damage to the file
    };

    // Host flag bits (HostFlags).
    static constexpr uint16_t kFlagMerged = 0x0001;          // records arrived from outside
                                                            // this session (synchronize)
    static constexpr uint16_t kFlagWriteProtected = 0x0002;  // nothing may be written

    static constexpr size_t kMaxFieldBytes = 1 << 20;
    static constexpr size_t kMaxRecordBytes = 16 << 20;
    static constexpr size_t kMaxKeyBytes = 256;

    HostDatabaseFile(std::string path, KindCode kind);
    // Closes the file when still open. Live records are detached (Store() null).
    virtual ~HostDatabaseFile();
    HostDatabaseFile(const HostDatabaseFile&) = delete;
    HostDatabaseFile& operator=(const HostDatabaseFile&) = delete;

    // ---- What a plug-in store supplies ----

    // The extension of the backup copy, appended to the file's path.
    virtual std::string BackupExtension() const;
    // A new, empty record object of the plug-in's record class.
    virtual RecordPtr MakeRecord();
    // Declares the store's indexes with DefineIndex, in index-number order. Called
    // when the file is created or opened. The default declares none.
    virtual void DefineIndexes();
    // Writes the key of record for index (1-based) into key, whose size is the
    // length declared for that index. The record's id is already assigned. Returns
    // false to leave the record out of that index (range queries never find it there).
    virtual bool BuildKey(int index, const HostRecord& record, std::span<uint8_t> key);
    // Makes a new file at the path: the default is StoreCreate(). Plug-ins add what
    // a new file receives. Leaves the store closed. Returns 0 or an error code.
    virtual int16_t Create(int32_t arg);
    // Marks the copy that synchronization keeps of the earlier of two changes made to
    // one record in two files. The default puts "Conflict copy: " before the text.
    virtual void MarkConflictCopy(RecordData& data);

    // ---- File ----

    const std::string& Path() const;
    KindCode Kind() const;
    // Declares index number IndexCount() + 1 with keys of keyLength bytes.
    int DefineIndex(int keyLength, int flags = 0);
    int IndexCount() const;
    int KeyLength(int index) const;

    // Creates an empty file of this kind at the path; kErrFileExists when one is there.
    [[nodiscard]] int16_t StoreCreate();
    // Opens the file. A file that is not writable opens write-protected. A read-write
    // open takes the file for this store alone among documents: another gets
    // kErrInUse. Leftovers of programs killed while working on the file are cleared
    // when nobody else has it open, and after an unclean close the whole file is
    // checked.
    [[nodiscard]] int16_t OpenDatabaseFile(OpenMode mode = OpenMode::kReadWrite);
    void CloseDatabaseFile();
    bool IsOpen() const;
    uint16_t HostFlags() const;
    void SetHostFlags(uint16_t flags);
    bool IsWriteProtected() const { return (HostFlags() & kFlagWriteProtected) != 0; }

    // ---- Records ----

    // A new record of the plug-in's class in this store, empty or holding a copy of
    // data. It has no id until committed.
    RecordPtr NewRecord();
    RecordPtr NewRecord(const RecordData& data);
    // A detached copy of a record's contents, for copies, undo and the clipboard.
    static RecordData CloneRecordData(const HostRecord& record);

    // Writes the record and its keys; a record without id gets the next id (ids are
    // never reused). A deleted record committed again comes back under its old id.
    void CommitRecord(HostRecord& record, int flags = 0);
    // Removes the record and its keys. The object keeps its id and contents.
    void DeleteRecord(HostRecord& record);
    // The live record with that id, or null when there is none.
    RecordPtr FindRecordById(RecordId id);
    size_t RecordCount();

    // The records whose keys of index lie in [low, high] (unsigned byte order,
    // inclusive), in key order, appended to out. Index 0 is the store's own order:
    // its keys are the 4-byte big-endian ids (IdKey). Returns 0 or an error code.
    [[nodiscard]] int16_t QueryRange(KeyBytes low, KeyBytes high, int index, RecordList& out);
    // The ids of those records alone, in the same order, read from the index without
    // the records: what a long list needs to show a few of its lines. A record whose
    // bytes turn out unreadable is not found by FindRecordById.
    // At most limit ids are read.
    [[nodiscard]] int16_t QueryRangeIds(KeyBytes low, KeyBytes high, int index,
                                        std::vector<RecordId>& out, size_t limit = SIZE_MAX);
    // The ids of the records that hold text in one of the fields of tags, by the host's
    // rule (TextMatch), in the store's own order. Reads the stored bytes without making
    // record objects; a record that is live is searched as it stands in memory.
    [[nodiscard]] int16_t SearchRecords(std::string_view text, std::span<const FieldTag> tags,
                                        std::vector<RecordId>& found);
    // The same, one record at a time; visit returns false to stop.
    [[nodiscard]] int16_t ForEachInRange(KeyBytes low, KeyBytes high, int index,
                                         const std::function<bool(const RecordPtr&)>& visit);
    static std::array<uint8_t, 4> IdKey(RecordId id);

    // ---- Settings blocks ----

    // An unwritten block reads as empty.
    [[nodiscard]] int16_t ReadFileBlock(int number, std::string& out);
    [[nodiscard]] int16_t WriteFileBlock(int number, std::string_view bytes);

    // ---- Updates, saving, backup ----

    // Groups the changes until the matching EndUpdate into one transaction; nests.
    [[nodiscard]] int16_t BeginUpdate(int flags = 0);
    [[nodiscard]] int16_t EndUpdate();
    // Discards the changes of the outermost update.
    void CancelUpdate();
    bool InUpdate() const;

    // Writes everything into the main file (commits are already durable).
    [[nodiscard]] int16_t WriteChanges();
    // True when the file was changed from outside this store since it was read.
    bool StoreIsModified();
    // Forgets the live records so that the next reads come from the file.
    [[nodiscard]] int16_t Reestablish();
    // Brings the backup at Path() + BackupExtension() up to the file's committed
    // state. Done by itself before the first change of each opening. The backup is a
    // consistent copy; it takes in only what changed since it was last brought up to
    // date, and never a record that cannot be read. A whole new copy (no backup yet,
    // or one of another file) is made only from a file that passes a full check.
    [[nodiscard]] int16_t MakeBackup();
    // Reads what other programs committed to the file since this store last looked
    // and tells the observers of it as of changes of its own. Returns the number of
    // records told. Cheap when nothing changed.
    int ReadOutsideChanges();

    // ---- Damage ----

    // True when this opening met a record that cannot be read, or damage to the file.
    bool MetDamage() const;
    // True when SQLite found the file itself damaged; nothing more is written to it.
    bool IsDamaged() const;
    // The records of the whole file that cannot be read. Reads the file once per
    // opening when damage was met, else answers 0 at once.
    size_t UnreadableRecordCount();
    // Checks the whole file: SQLite's integrity check and every record's bytes.
    // Returns 0, kErrDamaged when SQLite found damage, or the error of reading.
    [[nodiscard]] int16_t CheckFile(CheckReport& report);
    // Told once per opening, when the store first meets damage.
    void SetTroubleListener(std::function<void()> listener);

    void AddObserver(StoreObserver* observer);
    void RemoveObserver(StoreObserver* observer);

private:
    friend class StoreImpl;
    friend class StoreMerge;
    friend class StoreRemote;
    std::unique_ptr<StoreImpl> impl_;
};

// Groups changes for the lifetime of the object; a scope left by an error cancels
// them.
class VEL_EXPORT StoreUpdate {
public:
    explicit StoreUpdate(HostDatabaseFile& store, int flags = 0);
    ~StoreUpdate();
    StoreUpdate(const StoreUpdate&) = delete;
    StoreUpdate& operator=(const StoreUpdate&) = delete;
    int16_t Status() const { return status_; }
    // Commits the update; returns 0 or an error code.
    int16_t End();

private:
    HostDatabaseFile& store_;
    int16_t status_;
    bool open_;
    int uncaught_;
};

}  // namespace vel
