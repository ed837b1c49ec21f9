/*
 * Keeps the whole schedule in one file. Save encodes it, writes a temporary file and renames that
 * over the old one; Load checks the size, reads everything into memory and hands it to Decode.
 * Decode trusts no field until the check value has matched, and replaces the caller's schedule
 * only when every alarm was read.
 */
#include "notifier/core/ScheduleFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <velcore/runtime/PrivateFolders.h>

#include "notifier/core/EntryCodec.h"
#include "notifier/core/ScheduleBytes.h"
#include "notifier/core/SetAside.h"

namespace vel::notify {
namespace {

constexpr char kMagic[4] = {'V', 'N', 'T', 'F'};

// write may take only part of the bytes or be interrupted by a signal, so it is repeated from
// where it stopped.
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
    // The exact size is known beforehand; an empty schedule comes to 12 + 4 = 16 bytes.
    out.reserve(EncodedBytes(schedule.EntryBytes()));
    PutLE16(out, EntryCodec::kLatest);
    PutLE16(out, 0);
    PutLE32(out, uint32_t(schedule.Size()));
    schedule.ForEach([&out](const AlarmEntry& entry) { EntryCodec::Append(out, entry); });
    // The check value is computed before its own four bytes are appended, so it covers just what
    // precedes them.
    PutLE32(out, CheckValue(out));
    return out;
}

bool ScheduleFile::Decode(std::string_view bytes, AlarmSchedule& schedule, std::string& error) {
    // The size test keeps the header loads and the subtraction of kCheckBytes below within bounds.
    if (bytes.size() < kHeaderBytes + kCheckBytes || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = "not a schedule file";
        return false;
    }
    const uint16_t version = LoadLE16(BytesAt(bytes, 4));
    if (version < 1 || version > EntryCodec::kLatest) {
        error = "schedule version " + std::to_string(version);
        return false;
    }
    const std::string_view body = bytes.substr(0, bytes.size() - kCheckBytes);
    if (CheckValue(body) != LoadLE32(BytesAt(bytes, body.size()))) {
        error = "the check value does not match: the file is damaged";
        return false;
    }
    const size_t count = LoadLE32(BytesAt(bytes, 8));
    size_t offset = kHeaderBytes;
    // Alarms collect in a local schedule, so a failure halfway leaves the caller's as it was.
    AlarmSchedule read;
    for (size_t i = 0; i < count; ++i) {
        // Reading from body rather than bytes keeps the last alarm from running into the check
        // value. The file's own version is passed on, since older entries are laid out
        // differently.
        std::optional<AlarmEntry> entry = EntryCodec::Read(body, offset, version, error);
        if (!entry) {
            error = "alarm " + std::to_string(i + 1) + ": " + error;
            return false;
        }
        read.Put(std::move(*entry));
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
        // No file is the normal state of a first start, not damage, so the two are told apart
        // here.
        if (!std::filesystem::exists(path_)) {
            return Status::kMissing;
        }
        error = "cannot be read: " + failure.message();
        return Status::kDamaged;
    }
    // Tested before reading, so that an oversized file is not pulled into memory.
    if (size > kMaxFileBytes) {
        error = "a schedule of " + std::to_string(size) + " bytes passes the limit of " +
                std::to_string(kMaxFileBytes);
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
    // With 16 bytes of frame, the entries may take up to 16777216 - 16 = 16777200 bytes.
    const size_t bytes = EncodedBytes(schedule.EntryBytes());
    if (bytes > kMaxFileBytes) {
        error = "a schedule of " + std::to_string(bytes) + " bytes would pass the limit of " +
                std::to_string(kMaxFileBytes);
        return false;
    }
    const std::filesystem::path path(path_);
    std::error_code failure;
    MakePrivateFolders(path.parent_path().string(), failure);
    // The process id keeps two processes from writing to the same temporary file.
    const std::string temporary = path_ + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    // The bytes must be on the disk before the rename; otherwise a power cut could leave the new
    // name on a file without its content.
    const bool written = WriteAll(fd, Encode(schedule)) && ::fsync(fd) == 0;
    // close may change errno, so the reason for a failed write is kept before it.
    const int writeError = errno;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path_.c_str()) != 0) {
        error = "cannot write " + path_ + ": " + std::strerror(written ? errno : writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename is on the disk only once the folder is.
    const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened does not fail the save, as the new file is already in place.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

std::string ScheduleFile::KeepDamaged() const {
    return SetAside(path_);
}

}  // namespace vel::notify
