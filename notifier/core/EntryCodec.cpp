/*
 * Turns one alarm into bytes and back. Append writes a fixed header, the record, its long form and
 * the exceptions; Read walks the same parts in the same order, and EncodedBytes adds up their
 * sizes, so a change to one of the three has to be made in the others. Read compares each length
 * with what is left before it uses the bytes.
 */
#include "notifier/core/EntryCodec.h"

#include <span>
#include <vector>

#include "notifier/core/ScheduleBytes.h"

namespace vel::notify {
namespace {

// Snoozed flag 1, zero byte 1, exception count 2, ring time 4; the long-form length of version 2
// comes on top.
constexpr size_t kHeaderBytes = 8;

}  // namespace

// With a long form of 20 bytes and 3 exceptions: 8 + 4 + 396 + 20 + 24 = 452.
size_t EntryCodec::EncodedBytes(const AlarmEntry& entry) {
    return kHeaderBytes + 4 + AlarmRecord::kSize + entry.record.LongForm().size() +
           entry.exceptions.size() * AlarmRecord::kExceptionBytes;
}

void EntryCodec::Append(std::string& out, const AlarmEntry& entry) {
    // Works on a copy, so the caller's entry keeps its own block and count.
    AlarmRecord record = entry.record;
    record.exceptionBlock = 0;
    record.exceptionCount = uint16_t(entry.exceptions.size());
    const std::vector<uint8_t> longForm = record.LongForm();
    out += char(entry.snoozed ? 1 : 0);
    out += '\0';
    PutLE16(out, uint16_t(entry.exceptions.size()));
    PutLE32(out, entry.ringAt);
    PutLE32(out, uint32_t(longForm.size()));
    const std::vector<uint8_t> bytes = record.Bytes();
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    out.append(reinterpret_cast<const char*>(longForm.data()), longForm.size());
    for (const AlarmRecord::Exception& exception : entry.exceptions) {
        PutLE32(out, exception.removed);
        PutLE32(out, exception.added);
    }
}

std::optional<AlarmEntry> EntryCodec::Read(std::string_view bytes, size_t& offset, uint16_t version,
                                           std::string& error) {
    const size_t header = kHeaderBytes + (version >= 2 ? 4 : 0);
    // Testing offset first keeps the subtraction from wrapping below zero.
    if (offset > bytes.size() || bytes.size() - offset < header + AlarmRecord::kSize) {
        error = "cut short";
        return std::nullopt;
    }
    AlarmEntry entry;
    entry.snoozed = bytes[offset] != 0;
    const size_t exceptions = LoadLE16(BytesAt(bytes, offset + 2));
    entry.ringAt = LoadLE32(BytesAt(bytes, offset + 4));
    const size_t longForm = version >= 2 ? LoadLE32(BytesAt(bytes, offset + 8)) : 0;
    size_t at = offset + header;
    std::optional<AlarmRecord> record =
        AlarmRecord::Read(std::span<const uint8_t>(BytesAt(bytes, at), AlarmRecord::kSize),
                          AlarmRecord::Use::kSet, error);
    if (!record) {
        return std::nullopt;
    }
    at += AlarmRecord::kSize;
    if (longForm > bytes.size() - at) {
        error = "its long form is cut short";
        return std::nullopt;
    }
    if (longForm > 0 &&
        !record->TakeLongForm(std::span<const uint8_t>(BytesAt(bytes, at), longForm), error)) {
        return std::nullopt;
    }
    // Asked only now, because the path may come from the long form.
    if (!record->HasPath(error)) {
        return std::nullopt;
    }
    at += longForm;
    // Dividing counts whole exceptions only: 20 bytes left hold 2, so a count of 3 is refused.
    if ((bytes.size() - at) / AlarmRecord::kExceptionBytes < exceptions) {
        error = "its exceptions are cut short";
        return std::nullopt;
    }
    entry.exceptions.reserve(exceptions);
    for (size_t k = 0; k < exceptions; ++k) {
        entry.exceptions.push_back(
            {LoadLE32(BytesAt(bytes, at)), LoadLE32(BytesAt(bytes, at + 4))});
        at += AlarmRecord::kExceptionBytes;
    }
    record->exceptionBlock = 0;
    record->exceptionCount = uint16_t(exceptions);
    entry.record = std::move(*record);
    // Moved only on success; after a failure the caller's offset still points at the entry's
    // start.
    offset = at;
    return entry;
}

}  // namespace vel::notify
