#include "velcore/AlarmRecord.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>

#include "velcore/ByteOrder.h"
#include "velcore/Utf8.h"

namespace vel {
namespace {

void WriteString(std::span<uint8_t> out, size_t offset, size_t width, const std::string& text) {
    const size_t length = Utf8PrefixLength(text, width - 1);
    std::memcpy(out.data() + offset, text.data(), length);
}

constexpr char kLongFormMagic[4] = {'V', 'X', 'T', 'N'};

void PutLE32(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    StoreLE32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

// The NUL-terminated string of a field; false when the field holds no terminator
// or the bytes before it are not UTF-8.
bool ReadString(std::span<const uint8_t> bytes, size_t offset, size_t width, std::string& out) {
    const uint8_t* begin = bytes.data() + offset;
    const uint8_t* end = std::find(begin, begin + width, uint8_t(0));
    if (end == begin + width) {
        return false;
    }
    out.assign(reinterpret_cast<const char*>(begin), size_t(end - begin));
    return Utf8IsValid(out);
}

bool KnownKind(int16_t kind) {
    return kind == 1000 || kind == 1001 || kind == 1002;
}

}  // namespace

void AlarmRecord::Write(std::span<uint8_t> out) const {
    assert(out.size() >= kSize && "an AlarmRecord needs 396 bytes");
    std::fill(out.begin(), out.begin() + kSize, uint8_t(0));
    uint8_t* p = out.data();
    StoreLE16(p + kKindOffset, uint16_t(kind));
    StoreLE32(p + kAlarmTimeOffset, alarmTime);
    StoreLE32(p + kRecordIdOffset, recordId);
    // A path cut short would name another file: it travels in the long form only.
    if (path.size() < kPathBytes) {
        WriteString(out, kPathOffset, kPathBytes, path);
    }
    WriteString(out, kTextOffset, kTextBytes, text);
    WriteString(out, kTimeTextOffset, kTimeTextBytes, timeText);
    StoreLE16(p + kRecurrenceTypeOffset, uint16_t(recurrenceType));
    StoreLE32(p + kStartOfDayOffset, startOfDay);
    StoreLE32(p + kLeadOffset, lead);
    StoreLE32(p + kFirstDateOffset, firstDate);
    StoreLE32(p + kLastDateOffset, lastDate);
    StoreLE16(p + kExceptionBlockOffset, exceptionBlock);
    StoreLE16(p + kExceptionCountOffset, exceptionCount);
}

std::vector<uint8_t> AlarmRecord::Bytes() const {
    std::vector<uint8_t> bytes(kSize);
    Write(bytes);
    return bytes;
}

std::optional<AlarmRecord> AlarmRecord::Read(std::span<const uint8_t> bytes, Use use,
                                             std::string& error) {
    if (bytes.size() != kSize) {
        error = "an alarm record of " + std::to_string(bytes.size()) + " bytes, not " +
                std::to_string(kSize);
        return std::nullopt;
    }
    const uint8_t* p = bytes.data();
    AlarmRecord record;
    record.kind = int16_t(LoadLE16(p + kKindOffset));
    if (!KnownKind(record.kind)) {
        error = "unknown event kind " + std::to_string(record.kind);
        return std::nullopt;
    }
    record.alarmTime = LoadLE32(p + kAlarmTimeOffset);
    record.recordId = LoadLE32(p + kRecordIdOffset);
    if (!ReadString(bytes, kPathOffset, kPathBytes, record.path)) {
        error = "the path is not a NUL-terminated UTF-8 string of at most 79 bytes";
        return std::nullopt;
    }
    if (!ReadString(bytes, kTextOffset, kTextBytes, record.text)) {
        error = "the text is not a NUL-terminated UTF-8 string of at most 255 bytes";
        return std::nullopt;
    }
    record.recurrenceType = int16_t(LoadLE16(p + kRecurrenceTypeOffset));
    record.firstDate = LoadLE32(p + kFirstDateOffset);
    record.lastDate = LoadLE32(p + kLastDateOffset);
    if (use == Use::kRemove) {
        return record;
    }

    if (!ReadString(bytes, kTimeTextOffset, kTimeTextBytes, record.timeText)) {
        error = "the time text is not a NUL-terminated UTF-8 string of at most 19 bytes";
        return std::nullopt;
    }
    if (record.alarmTime <= 1) {
        error = "alarm time " + std::to_string(record.alarmTime) + " is no time";
        return std::nullopt;
    }
    const bool repeats = record.kind == 1002;
    if (record.recurrenceType < (repeats ? 2 : 1) || record.recurrenceType > (repeats ? 11 : 1)) {
        error = "recurrence type " + std::to_string(record.recurrenceType) +
                " does not fit event kind " + std::to_string(record.kind);
        return std::nullopt;
    }
    record.startOfDay = LoadLE32(p + kStartOfDayOffset);
    if (record.startOfDay >= kSecondsPerDay) {
        error = "start of day " + std::to_string(record.startOfDay) + " is past the day";
        return std::nullopt;
    }
    record.lead = LoadLE32(p + kLeadOffset);
    record.exceptionBlock = LoadLE16(p + kExceptionBlockOffset);
    record.exceptionCount = LoadLE16(p + kExceptionCountOffset);
    return record;
}

std::vector<uint8_t> AlarmRecord::LongForm() const {
    const std::string_view wholePath(path.data(), std::min(path.size(), kMaxPathBytes));
    const std::string_view wholeText(text.data(), Utf8PrefixLength(text, kMaxTextBytes));
    std::vector<uint8_t> out(kLongFormMagic, kLongFormMagic + 4);
    PutLE32(out, uint32_t(wholePath.size()));
    out.insert(out.end(), wholePath.begin(), wholePath.end());
    PutLE32(out, uint32_t(wholeText.size()));
    out.insert(out.end(), wholeText.begin(), wholeText.end());
    return out;
}

bool AlarmRecord::IsLongForm(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), kLongFormMagic, 4) == 0;
}

bool AlarmRecord::TakeLongForm(std::span<const uint8_t> bytes, std::string& error) {
    if (!IsLongForm(bytes)) {
        error = "the long form does not begin with VXTN";
        return false;
    }
    size_t at = 4;
    std::string parts[2];
    const size_t limits[2] = {kMaxPathBytes, kMaxTextBytes};
    for (int i = 0; i < 2; ++i) {
        if (bytes.size() - at < 4) {
            error = "the long form is cut short";
            return false;
        }
        const size_t length = LoadLE32(bytes.data() + at);
        at += 4;
        if (length > limits[i] || length > bytes.size() - at) {
            error = "the long form holds a " + std::string(i == 0 ? "path" : "text") + " of " +
                    std::to_string(length) + " bytes";
            return false;
        }
        parts[i].assign(reinterpret_cast<const char*>(bytes.data() + at), length);
        at += length;
        if (!Utf8IsValid(parts[i]) || parts[i].find('\0') != std::string::npos) {
            error =
                std::string("the long form's ") + (i == 0 ? "path" : "text") + " is not UTF-8 text";
            return false;
        }
    }
    if (at != bytes.size()) {
        error = "bytes after the long form";
        return false;
    }
    path = std::move(parts[0]);
    text = std::move(parts[1]);
    return true;
}

bool AlarmRecord::HasPath(std::string& error) const {
    if (path.empty()) {
        error = "the path is empty";
        return false;
    }
    return true;
}

std::optional<AlarmRecord> AlarmRecord::FromCommandData(std::span<const uint8_t> data, Use use,
                                                        std::string& error) {
    if (data.size() < kSize) {
        error = "an alarm record of " + std::to_string(data.size()) + " bytes, not " +
                std::to_string(kSize);
        return std::nullopt;
    }
    std::optional<AlarmRecord> record = Read(data.first(kSize), use, error);
    if (!record) {
        return record;
    }
    for (size_t at = kSize; at < data.size();) {
        if (data.size() - at < 4) {
            error = "the command data is cut short";
            return std::nullopt;
        }
        const size_t length = LoadLE32(data.data() + at);
        at += 4;
        if (length > data.size() - at) {
            error = "the command data is cut short";
            return std::nullopt;
        }
        const std::span<const uint8_t> block = data.subspan(at, length);
        at += length;
        if (IsLongForm(block) && !record->TakeLongForm(block, error)) {
            return std::nullopt;
        }
    }
    if (!record->HasPath(error)) {
        return std::nullopt;
    }
    return record;
}

WindowMessage AlarmRecord::ToMessage(uint16_t command,
                                     std::span<const Exception> exceptions) const {
    WindowMessage message(command);
    const WindowMessage::BlockHandle recordBlock = message.GlobalAlloc(kSize);
    message.SetParam(recordBlock);
    AlarmRecord sent = *this;
    sent.exceptionBlock = 0;
    sent.exceptionCount = uint16_t(std::min<size_t>(exceptions.size(), UINT16_MAX));
    if (!exceptions.empty() && exceptions.size() <= UINT16_MAX) {
        sent.exceptionBlock = message.GlobalAlloc(exceptions.size() * kExceptionBytes);
        std::span<uint8_t> entries = message.GlobalLock(sent.exceptionBlock);
        for (size_t i = 0; i < exceptions.size() && !entries.empty(); ++i) {
            StoreLE32(entries.data() + i * kExceptionBytes, exceptions[i].removed);
            StoreLE32(entries.data() + i * kExceptionBytes + 4, exceptions[i].added);
        }
    }
    sent.Write(message.GlobalLock(recordBlock));
    const std::vector<uint8_t> longForm = LongForm();
    const WindowMessage::BlockHandle longBlock = message.GlobalAlloc(longForm.size());
    std::span<uint8_t> room = message.GlobalLock(longBlock);
    std::copy(longForm.begin(), longForm.end(), room.begin());
    return message;
}

std::optional<AlarmRecord> AlarmRecord::FromMessage(const WindowMessage& message, Use use,
                                                    std::string& error,
                                                    std::vector<Exception>* exceptions) {
    const WindowMessage::BlockHandle recordBlock = message.ParamLow();
    if (recordBlock == 0 || recordBlock > message.BlockCount()) {
        error = "the parameter names block " + std::to_string(recordBlock) +
                " and the message has " + std::to_string(message.BlockCount());
        return std::nullopt;
    }
    std::optional<AlarmRecord> record = Read(message.GlobalLock(recordBlock), use, error);
    if (!record) {
        return record;
    }
    for (size_t block = 1; block <= message.BlockCount(); ++block) {
        const std::span<const uint8_t> bytes =
            message.GlobalLock(WindowMessage::BlockHandle(block));
        if (block != recordBlock && block != record->exceptionBlock && IsLongForm(bytes) &&
            !record->TakeLongForm(bytes, error)) {
            return std::nullopt;
        }
    }
    if (!record->HasPath(error)) {
        return std::nullopt;
    }
    if (use == Use::kRemove || record->exceptionBlock == 0) {
        return record;
    }
    if (record->exceptionBlock == recordBlock || record->exceptionBlock > message.BlockCount()) {
        error = "the exception block " + std::to_string(record->exceptionBlock) +
                " is not a block of the message";
        return std::nullopt;
    }
    const std::span<const uint8_t> entries = message.GlobalLock(record->exceptionBlock);
    if (entries.size() != size_t(record->exceptionCount) * kExceptionBytes) {
        error = "the exception block holds " + std::to_string(entries.size()) + " bytes for " +
                std::to_string(record->exceptionCount) + " entries";
        return std::nullopt;
    }
    if (exceptions != nullptr) {
        exceptions->clear();
        for (size_t i = 0; i < record->exceptionCount; ++i) {
            exceptions->push_back({LoadLE32(entries.data() + i * kExceptionBytes),
                                   LoadLE32(entries.data() + i * kExceptionBytes + 4)});
        }
    }
    return record;
}

}  // namespace vel
