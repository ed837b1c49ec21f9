#include "core/ScheduleFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <velcore/ByteOrder.h>
#include <velcore/PrivateFolders.h>

namespace vel::notify {
namespace {

constexpr char kMagic[4] = {'V', 'N', 'T', 'F'};
constexpr uint16_t kVersion = 1;
constexpr size_t kHeaderBytes = 12;
constexpr size_t kEntryHeaderBytes = 8;

uint32_t Fnv1a(std::string_view bytes) {
    uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

void Put16(std::string& out, uint16_t value) {
    uint8_t bytes[2];
    StoreLE16(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 2);
}

void Put32(std::string& out, uint32_t value) {
    uint8_t bytes[4];
    StoreLE32(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

const uint8_t* At(std::string_view bytes, size_t offset) {
    return reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += size_t(n);
    }
    return true;
}

}  // namespace

std::string ScheduleFile::Encode(const AlarmSchedule& schedule) {
    std::string out(kMagic, 4);
    Put16(out, kVersion);
    Put16(out, 0);
    Put32(out, uint32_t(schedule.Size()));
    for (const AlarmEntry& entry : schedule.Entries()) {
        out += char(entry.snoozed ? 1 : 0);
        out += '\0';
        Put16(out, uint16_t(entry.exceptions.size()));
        Put32(out, entry.ringAt);
        AlarmRecord record = entry.record;
        record.exceptionBlock = 0;
        record.exceptionCount = uint16_t(entry.exceptions.size());
        const std::vector<uint8_t> bytes = record.Bytes();
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        for (const AlarmRecord::Exception& exception : entry.exceptions) {
            Put32(out, exception.removed);
            Put32(out, exception.added);
        }
    }
    Put32(out, Fnv1a(out));
    return out;
}

bool ScheduleFile::Decode(std::string_view bytes, AlarmSchedule& schedule, std::string& error) {
    if (bytes.size() < kHeaderBytes + 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = "not a schedule file";
        return false;
    }
    if (LoadLE16(At(bytes, 4)) != kVersion) {
        error = "schedule version " + std::to_string(LoadLE16(At(bytes, 4)));
        return false;
    }
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    if (Fnv1a(body) != LoadLE32(At(bytes, body.size()))) {
        error = "the check value does not match: the file is damaged";
        return false;
    }
    const size_t count = LoadLE32(At(bytes, 8));
    size_t offset = kHeaderBytes;
    AlarmSchedule read;
    for (size_t i = 0; i < count; ++i) {
        if (body.size() - offset < kEntryHeaderBytes + AlarmRecord::kSize) {
            error = "alarm " + std::to_string(i + 1) + " is cut short";
            return false;
        }
        AlarmEntry entry;
        entry.snoozed = body[offset] != 0;
        const size_t exceptions = LoadLE16(At(body, offset + 2));
        entry.ringAt = LoadLE32(At(body, offset + 4));
        offset += kEntryHeaderBytes;
        const std::span<const uint8_t> record(At(body, offset), AlarmRecord::kSize);
        std::optional<AlarmRecord> parsed =
            AlarmRecord::Read(record, AlarmRecord::Use::kSet, error);
        if (!parsed) {
            error = "alarm " + std::to_string(i + 1) + ": " + error;
            return false;
        }
        entry.record = std::move(*parsed);
        offset += AlarmRecord::kSize;
        if (body.size() - offset < exceptions * AlarmRecord::kExceptionBytes) {
            error = "the exceptions of alarm " + std::to_string(i + 1) + " are cut short";
            return false;
        }
        for (size_t k = 0; k < exceptions; ++k) {
            entry.exceptions.push_back(
                {LoadLE32(At(body, offset)), LoadLE32(At(body, offset + 4))});
            offset += AlarmRecord::kExceptionBytes;
        }
        read.Set(std::move(entry));
    }
    if (offset != body.size()) {
        error = "bytes after the last alarm";
        return false;
    }
    schedule = std::move(read);
    return true;
}

ScheduleFile::Status ScheduleFile::Load(AlarmSchedule& schedule, std::string& error) const {
    std::error_code failure;
    const auto size = std::filesystem::file_size(path_, failure);
    if (failure) {
        if (!std::filesystem::exists(path_)) {
            return Status::kMissing;
        }
        error = "cannot be read: " + failure.message();
        return Status::kDamaged;
    }
    if (size > kMaxFileBytes) {
        error = "a schedule of " + std::to_string(size) + " bytes is too large";
        return Status::kDamaged;
    }
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in && !in.eof()) {
        error = "cannot be read";
        return Status::kDamaged;
    }
    return Decode(content.str(), schedule, error) ? Status::kLoaded : Status::kDamaged;
}

bool ScheduleFile::Save(const AlarmSchedule& schedule, std::string& error) const {
    const std::filesystem::path path(path_);
    std::error_code failure;
    MakePrivateFolders(path.parent_path().string(), failure);
    const std::string temporary = path_ + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool written = WriteAll(fd, Encode(schedule)) && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path_.c_str()) != 0) {
        error = "cannot write " + path_ + ": " + std::strerror(written ? errno : writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename is on the disk only once the folder is.
    const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

std::string ScheduleFile::KeepDamaged() const {
    std::string kept = path_ + ".damaged";
    for (int n = 2; std::filesystem::exists(kept); ++n) {
        kept = path_ + ".damaged-" + std::to_string(n);
    }
    if (::rename(path_.c_str(), kept.c_str()) != 0) {
        return {};
    }
    return kept;
}

}  // namespace vel::notify
