#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "velcore/Export.h"
#include "velcore/HostRecord.h"

namespace vel {

// Typed reads of the fields of one record. Numbers are stored little-endian. A read
// of an absent field gives the absent value the caller names; so does a field whose
// stored width is not the width asked for; every read of no record reads absent.
//
// On its own it is the accessor of a record the caller holds read-only (a record
// describing itself, a view deciding whether it shows one): it refers to the record
// without owning it, and the record outlives it. RecordAccessor adds the writes.
class VEL_EXPORT ConstRecordAccessor {
public:
    static constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

    ConstRecordAccessor() = default;
    explicit ConstRecordAccessor(const HostRecord* record) : record_(record) {}

    const HostRecord* Record() const { return record_; }

    RecordId GetRecordId() const;
    int16_t GetRecordKind() const;
    // The text (tag 0), as GetFieldText reads it.
    std::string GetRecordText(size_t bufferSize = kNoLimit) const;

    bool HasField(FieldTag tag) const;
    // The length in bytes of a field, -1 when it is absent.
    int32_t GetFieldLength(FieldTag tag) const;

    int16_t GetFieldShort(FieldTag tag, int16_t absent = 0) const;
    uint32_t GetFieldLong(FieldTag tag, uint32_t absent = 0) const;

    // A text field as a buffer of bufferSize bytes would receive it: at most
    // bufferSize - 1 bytes, cut before an incomplete UTF-8 sequence, and empty when
    // absent. GetFieldLength tells absent from empty.
    std::string GetFieldText(FieldTag tag, size_t bufferSize = kNoLimit) const;

    // Raw bytes, for blobs whose layout the plug-in owns.
    std::optional<std::string> GetFieldBytes(FieldTag tag) const;

protected:
    void Attach(const HostRecord* record) { record_ = record; }

private:
    const std::string* Field(FieldTag tag) const;

    const HostRecord* record_ = nullptr;
};

// Typed reads and writes of the fields of one record, which it keeps alive. Plug-ins
// keep accessors and re-attach them with LoadRecord before each use.
class VEL_EXPORT RecordAccessor : public ConstRecordAccessor {
public:
    RecordAccessor() = default;
    explicit RecordAccessor(RecordPtr record)
        : ConstRecordAccessor(record.get()), record_(std::move(record)) {}
    // Copied, never moved: a moved-from accessor would go on reading a record it no
    // longer holds.
    RecordAccessor(const RecordAccessor&) = default;
    RecordAccessor& operator=(const RecordAccessor&) = default;

    void LoadRecord(RecordPtr record) {
        Attach(record.get());
        record_ = std::move(record);
    }
    HostRecord* Record() const { return record_.get(); }
    const RecordPtr& RecordRef() const { return record_; }

    void RemoveField(FieldTag tag);
    void SetFieldShort(FieldTag tag, int16_t value);
    void SetFieldLong(FieldTag tag, uint32_t value);
    void SetFieldText(FieldTag tag, std::string_view text);
    void SetFieldBytes(FieldTag tag, std::string_view bytes);

private:
    RecordData& Writable() const;

    RecordPtr record_;
};

}  // namespace vel
