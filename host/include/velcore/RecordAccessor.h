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

// Typed access to the fields of one record. Numbers are stored little-endian.
// A read of an absent field gives the absent value the caller names; so does a
// field whose stored width is not the width asked for. Plug-ins keep accessors
// and re-attach them with LoadRecord before each use.
class VEL_EXPORT RecordAccessor {
public:
    static constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

    RecordAccessor() = default;
    explicit RecordAccessor(RecordPtr record) : record_(std::move(record)) {}

    void LoadRecord(RecordPtr record) { record_ = std::move(record); }
    HostRecord* Record() const { return record_.get(); }
    const RecordPtr& RecordRef() const { return record_; }

    RecordId GetRecordId() const;
    int16_t GetRecordKind() const;
    // The text (tag 0), as GetFieldText reads it.
    std::string GetRecordText(size_t bufferSize = kNoLimit) const;

    bool HasField(FieldTag tag) const;
    // The length in bytes of a field, -1 when it is absent.
    int32_t GetFieldLength(FieldTag tag) const;
    void RemoveField(FieldTag tag);

    int16_t GetFieldShort(FieldTag tag, int16_t absent = 0) const;
    void SetFieldShort(FieldTag tag, int16_t value);
    uint32_t GetFieldLong(FieldTag tag, uint32_t absent = 0) const;
    void SetFieldLong(FieldTag tag, uint32_t value);

    // A text field as a buffer of bufferSize bytes would receive it: at most
    // bufferSize - 1 bytes, cut before an incomplete UTF-8 sequence, and empty when
    // absent. GetFieldLength tells absent from empty.
    std::string GetFieldText(FieldTag tag, size_t bufferSize = kNoLimit) const;
    void SetFieldText(FieldTag tag, std::string_view text);

    // Raw bytes, for blobs whose layout the plug-in owns.
    std::optional<std::string> GetFieldBytes(FieldTag tag) const;
    void SetFieldBytes(FieldTag tag, std::string_view bytes);

private:
    const std::string* Field(FieldTag tag) const;
    RecordData& Writable() const;

    RecordPtr record_;
};

}  // namespace vel
