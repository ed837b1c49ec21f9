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

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t lowest = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            lowest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            lowest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            lowest = 0x10000;
        } else {
            return false;
        }
        if (i + extra >= text.size()) {
            return false;
        }
        uint32_t code = lead & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode hide text from checks.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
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
    return IsUtf8(out);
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
    WriteString(out, kPathOffset, kPathBytes, path);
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
    if (record.path.empty()) {
        error = "the path is empty";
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
    if (!record || use == Use::kRemove || record->exceptionBlock == 0) {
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
