/*
 * Passes nearly every call on to one StoreImpl, which is made with this object and handed a
 * reference to it. Little is decided here: the defaults for records, indexes, keys, conflict
 * copies and the backup extension, the walk of ForEachInRange and the byte form of id keys. Status
 * codes from the StoreImpl come back unchanged.
 */
#include "velcore/HostDatabaseFile.h"

#include "store/StoreImpl.h"
#include "velcore/ByteOrder.h"

namespace vel {

// This object is still under construction when StoreImpl receives it, so that constructor may keep
// the reference but must not call back through it.
HostDatabaseFile::HostDatabaseFile(std::string path, KindCode kind)
    : impl_(std::make_unique<StoreImpl>(*this, std::move(path), kind)) {}

HostDatabaseFile::~HostDatabaseFile() {
    // This also runs after an earlier CloseDatabaseFile, so StoreImpl::Close has to accept a store
    // that is already closed. Any derived part of this object is gone by now.
    impl_->Close();
}

std::string HostDatabaseFile::BackupExtension() const {
    return ".dbk";
}

RecordPtr HostDatabaseFile::MakeRecord() {
    return std::make_shared<HostRecord>();
}

void HostDatabaseFile::DefineIndexes() {}

// Goes with DefineIndexes above, which defines no index and so needs no keys.
bool HostDatabaseFile::BuildKey(int, const HostRecord&, std::span<uint8_t>) {
    return false;
}

// "Tea" becomes "Conflict copy: Tea", and a record without text gets the prefix alone. Find
// returns a pointer into data, so the new string is complete before Set changes the field. A
// second call adds the prefix again.
void HostDatabaseFile::MarkConflictCopy(RecordData& data) {
    const std::string* text = data.Find(kTextTag);
    data.Set(kTextTag, "Conflict copy: " + (text != nullptr ? *text : std::string()));
}

int16_t HostDatabaseFile::Create(int32_t) {
    return StoreCreate();
}

const std::string& HostDatabaseFile::Path() const {
    return impl_->Path();
}

KindCode HostDatabaseFile::Kind() const {
    return impl_->Kind();
}

int HostDatabaseFile::DefineIndex(int keyLength, int flags) {
    return impl_->DefineIndex(keyLength, flags);
}

int HostDatabaseFile::IndexCount() const {
    return impl_->IndexCount();
}

int HostDatabaseFile::KeyLength(int index) const {
    return impl_->KeyLength(index);
}

int16_t HostDatabaseFile::StoreCreate() {
    return impl_->Create();
}

int16_t HostDatabaseFile::OpenDatabaseFile(OpenMode mode) {
    return impl_->Open(mode);
}

void HostDatabaseFile::CloseDatabaseFile() {
    impl_->Close();
}

bool HostDatabaseFile::IsOpen() const {
    return impl_->IsOpen();
}

uint16_t HostDatabaseFile::HostFlags() const {
    return impl_->Flags();
}

void HostDatabaseFile::SetHostFlags(uint16_t flags) {
    impl_->SetFlags(flags);
}

RecordPtr HostDatabaseFile::NewRecord() {
    return impl_->NewRecord(nullptr);
}

// Only the address of the caller's data is passed on, so it has to stay valid just for this call.
RecordPtr HostDatabaseFile::NewRecord(const RecordData& data) {
    return impl_->NewRecord(&data);
}

// Returned by value: changing the result leaves the live record, which others may share, as it
// was.
RecordData HostDatabaseFile::CloneRecordData(const HostRecord& record) {
    return record.Data();
}

void HostDatabaseFile::CommitRecord(HostRecord& record, int) {
    impl_->Commit(record);
}

void HostDatabaseFile::DeleteRecord(HostRecord& record) {
    impl_->Delete(record);
}

RecordPtr HostDatabaseFile::FindRecordById(RecordId id) {
    return impl_->Find(id);
}

size_t HostDatabaseFile::RecordCount() {
    return impl_->Count();
}

int16_t HostDatabaseFile::QueryRange(KeyBytes low, KeyBytes high, int index, RecordList& out) {
    return impl_->Collect(low, high, index, out);
}

int16_t HostDatabaseFile::QueryRangeIds(KeyBytes low, KeyBytes high, int index,
                                        std::vector<RecordId>& out, size_t limit) {
    return impl_->CollectIds(low, high, index, out, limit);
}

int16_t HostDatabaseFile::SearchRecords(std::string_view text, std::span<const FieldTag> tags,
                                        std::vector<RecordId>& found) {
    // The TextMatch is a temporary that ends with this statement, so Search must not keep a
    // reference to it.
    return impl_->Search(TextMatch(text), tags, found);
}

// The range is collected in full before the first visit, so changes made by visit do not alter
// which records are walked, and stopping early saves visits but not the reading. A stop by visit
// still returns kNoError.
int16_t HostDatabaseFile::ForEachInRange(KeyBytes low, KeyBytes high, int index,
                                         const std::function<bool(const RecordPtr&)>& visit) {
    RecordList records;
    const int16_t status = impl_->Collect(low, high, index, records);
    if (status != kNoError) {
        return status;
    }
    for (const RecordPtr& record : records) {
        if (!visit(record)) {
            break;
        }
    }
    return kNoError;
}

// Big-endian makes byte order equal id order: 1 is 00 00 00 01 and 256 is 00 00 01 00, which sorts
// after it. With the low byte first, 256 would sort before 1.
std::array<uint8_t, 4> HostDatabaseFile::IdKey(RecordId id) {
    std::array<uint8_t, 4> key;
    StoreBE32(key.data(), id);
    return key;
}

int16_t HostDatabaseFile::ReadFileBlock(int number, std::string& out) {
    return impl_->ReadBlock(number, out);
}

int16_t HostDatabaseFile::WriteFileBlock(int number, std::string_view bytes) {
    return impl_->WriteBlock(number, bytes);
}

int16_t HostDatabaseFile::BeginUpdate(int) {
    return impl_->BeginUpdate();
}

int16_t HostDatabaseFile::EndUpdate() {
    return impl_->EndUpdate();
}

void HostDatabaseFile::CancelUpdate() {
    impl_->CancelUpdate();
}

bool HostDatabaseFile::InUpdate() const {
    return impl_->InUpdate();
}

int16_t HostDatabaseFile::WriteChanges() {
    return impl_->WriteChanges();
}

bool HostDatabaseFile::StoreIsModified() {
    return impl_->IsModified();
}

int16_t HostDatabaseFile::Reestablish() {
    return impl_->Reestablish();
}

int16_t HostDatabaseFile::MakeBackup() {
    return impl_->MakeBackup();
}

int HostDatabaseFile::ReadOutsideChanges() {
    return impl_->ReadOutsideChanges();
}

bool HostDatabaseFile::MetDamage() const {
    return impl_->MetDamage();
}

bool HostDatabaseFile::IsDamaged() const {
    return impl_->IsDamaged();
}

size_t HostDatabaseFile::UnreadableRecordCount() {
    return impl_->UnreadableRecordCount();
}

int16_t HostDatabaseFile::CheckFile(CheckReport& report) {
    return impl_->CheckFile(report);
}

void HostDatabaseFile::SetTroubleListener(std::function<void()> listener) {
    impl_->SetTroubleListener(std::move(listener));
}

// Only a plain pointer is passed on, so nothing here keeps the observer alive; remove it before it
// is destroyed.
void HostDatabaseFile::AddObserver(StoreObserver* observer) {
    impl_->AddObserver(observer);
}

void HostDatabaseFile::RemoveObserver(StoreObserver* observer) {
    impl_->RemoveObserver(observer);
}

}  // namespace vel
