/*
 * Reads and writes the fields of one loaded record through typed getters and setters. Getters go
 * through Field, which treats a missing record like a missing field, so they answer with a default
 * instead of failing. Setters go through Writable, which raises an error when no record is loaded.
 * Numbers are stored little-endian at a fixed width.
 */
#include "velcore/RecordAccessor.h"

#include "velcore/ByteOrder.h"
#include "velcore/ErrorFrame.h"
#include "velcore/Utf8.h"

namespace vel {
namespace {

std::string_view AsBytes(const uint8_t* p, size_t n) {
    return {reinterpret_cast<const char*>(p), n};
}

const uint8_t* AsUnsigned(const std::string& bytes) {
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

}  // namespace

// The pointer leads into the record's own data, so it is for use at once, before a field is set or
// removed.
const std::string* ConstRecordAccessor::Field(FieldTag tag) const {
    if (!record_) {
        return nullptr;
    }
    return record_->Data().Find(tag);
}

RecordData& RecordAccessor::Writable() const {
    if (!record_) {
        RaiseError(kErrBadArgument, nullptr, "no record loaded");
    }
    return record_->MutableData();
}

RecordId ConstRecordAccessor::GetRecordId() const {
    return record_ ? record_->Id() : 0;
}

int16_t ConstRecordAccessor::GetRecordKind() const {
    return record_ ? record_->Data().Kind() : 0;
}

std::string ConstRecordAccessor::GetRecordText(size_t bufferSize) const {
    return GetFieldText(kTextTag, bufferSize);
}

bool ConstRecordAccessor::HasField(FieldTag tag) const {
    return Field(tag) != nullptr;
}

int32_t ConstRecordAccessor::GetFieldLength(FieldTag tag) const {
    const std::string* field = Field(tag);
    // -1 tells an absent field from an empty one, whose length is 0.
    return field == nullptr ? -1 : int32_t(field->size());
}

void RecordAccessor::RemoveField(FieldTag tag) {
    // With no record loaded HasField is false too, so removal does nothing there, whereas a setter
    // would raise an error.
    if (!HasField(tag)) {
        return;
    }
    Writable().Remove(tag);
}

int16_t ConstRecordAccessor::GetFieldShort(FieldTag tag, int16_t absent) const {
    const std::string* field = Field(tag);
    // A field of any other size counts as absent, so LoadLE16 never reads past its end.
    if (field == nullptr || field->size() != 2) {
        return absent;
    }
    return int16_t(LoadLE16(AsUnsigned(*field)));
}

void RecordAccessor::SetFieldShort(FieldTag tag, int16_t value) {
    uint8_t bytes[2];
    // -2 becomes 0xFFFE and is stored as the bytes FE FF; the getter's cast back restores the
    // sign.
    StoreLE16(bytes, uint16_t(value));
    Writable().Set(tag, AsBytes(bytes, sizeof bytes));
}

uint32_t ConstRecordAccessor::GetFieldLong(FieldTag tag, uint32_t absent) const {
    const std::string* field = Field(tag);
    if (field == nullptr || field->size() != 4) {
        return absent;
    }
    return LoadLE32(AsUnsigned(*field));
}

void RecordAccessor::SetFieldLong(FieldTag tag, uint32_t value) {
    uint8_t bytes[4];
    StoreLE32(bytes, value);
    Writable().Set(tag, AsBytes(bytes, sizeof bytes));
}

std::string ConstRecordAccessor::GetFieldText(FieldTag tag, size_t bufferSize) const {
    const std::string* field = Field(tag);
    // A size of 0 has no room even for the terminator, and returning here keeps bufferSize - 1
    // below from wrapping round.
    if (field == nullptr || bufferSize == 0) {
        return {};
    }
    // A buffer of bufferSize bytes keeps one for the terminator.
    const size_t room = bufferSize == kNoLimit ? kNoLimit : bufferSize - 1;
    return field->substr(0, Utf8PrefixLength(*field, room));
}

void RecordAccessor::SetFieldText(FieldTag tag, std::string_view text) {
    Writable().Set(tag, text);
}

std::optional<std::string> ConstRecordAccessor::GetFieldBytes(FieldTag tag) const {
    const std::string* field = Field(tag);
    if (field == nullptr) {
        return std::nullopt;
    }
    return *field;
}

void RecordAccessor::SetFieldBytes(FieldTag tag, std::string_view bytes) {
    Writable().Set(tag, bytes);
}

}  // namespace vel
