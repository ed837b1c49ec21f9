/*
 * Appends encoded changes to a file and plays them back over a schedule. The methods share bytes_,
 * the end of the part that reads: Replay finds it, Open cuts the file there, Append writes from it
 * and moves it on, and Remove and KeepDamaged set it back to 0. Replay therefore has to come
 * before the first Append. The file is opened by the first Append and stays open until Close.
 */
#include "notifier/core/ScheduleJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <velcore/runtime/PrivateFolders.h>

#include "notifier/core/ScheduleBytes.h"
#include "notifier/core/SetAside.h"

namespace vel::notify {
namespace {

constexpr char kMagic[4] = {'V', 'N', 'T', 'J'};
constexpr uint16_t kVersion = 1;
constexpr size_t kChangeHeaderBytes = 8;

std::string Header() {
    std::string header(kMagic, 4);
    PutLE16(header, kVersion);
    PutLE16(header, 0);
    return header;
}

}  // namespace

ScheduleJournal::~ScheduleJournal() {
    Close();
}

// Setting fd_ to -1 makes a second call harmless and lets the next Append open the path afresh.
void ScheduleJournal::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

ScheduleJournal::Replayed ScheduleJournal::Replay(AlarmSchedule& schedule) {
    Replayed replayed;
    // The early returns below leave this 0, and an Append after them would cut the file to nothing
    // and start with a new header. A damaged journal has to be set aside before that.
    bytes_ = 0;
    std::error_code failure;
    const auto size = std::filesystem::file_size(path_, failure);
    if (failure) {
        if (std::filesystem::exists(path_)) {
            replayed.status = Replayed::Status::kDamaged;
            replayed.error = "cannot be read: " + failure.message();
        }
        return replayed;
    }
    replayed.status = Replayed::Status::kReplayed;
    if (size > kMaxBytes) {
        replayed.status = Replayed::Status::kDamaged;
        replayed.error = "a journal of " + std::to_string(size) + " bytes passes the limit of " +
                         std::to_string(kMaxBytes);
        return replayed;
    }
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    const std::string bytes = content.str();
    if (bytes.size() < kHeaderBytes) {
        // Torn before its first change was whole.
        replayed.cutShort = !bytes.empty();
        return replayed;
    }
    if (std::string_view(bytes).substr(0, kHeaderBytes) != Header()) {
        replayed.status = Replayed::Status::kDamaged;
        replayed.error = "not a journal of this version";
        return replayed;
    }
    size_t offset = kHeaderBytes;
    while (offset < bytes.size()) {
        const size_t left = bytes.size() - offset;
        // A torn header has no length to load, so the rest stands in for it and the next test ends
        // the loop. That test subtracts the header from left instead of adding it to length, which
        // could overflow where size_t is narrow. With 20 bytes left, a length of 12 fits and 13 is
        // cut short.
        const size_t length = left < kChangeHeaderBytes ? left : LoadLE32(BytesAt(bytes, offset));
        if (left < kChangeHeaderBytes || length > left - kChangeHeaderBytes) {
            replayed.cutShort = true;
            break;
        }
        const std::string_view body(bytes.data() + offset + kChangeHeaderBytes, length);
        const bool last = offset + kChangeHeaderBytes + length == bytes.size();
        if (CheckValue(body) != LoadLE32(BytesAt(bytes, offset + 4))) {
            // Only the last change can be torn by a crash; one before it is damage.
            if (last) {
                replayed.cutShort = true;
            } else {
                replayed.status = Replayed::Status::kDamaged;
                replayed.error = "change " + std::to_string(replayed.changes + 1) + " is damaged";
            }
            break;
        }
        std::string error;
        const std::optional<ScheduleChange> change = ScheduleChange::Read(body, error);
        // The check value matched, so these are the bytes that were written and not a torn write:
        // even as the last change this counts as damage.
        if (!change) {
            replayed.status = Replayed::Status::kDamaged;
            replayed.error = "change " + std::to_string(replayed.changes + 1) + ": " + error;
            break;
        }
        // Applied at once, so the changes before a damaged one are already in the schedule when
        // the loop stops.
        change->ApplyTo(schedule);
        ++replayed.changes;
        offset += kChangeHeaderBytes + length;
    }
    // After a break this is the start of the change that did not read, not the end of the file.
    bytes_ = offset;
    return replayed;
}

// Adds to whatever out holds, so several changes can share one Append. Room for length and check
// value is left first and filled in last, as both depend on the body. The view of the body is
// taken only after change.Append, which may move the string's memory.
void ScheduleJournal::Encode(const ScheduleChange& change, std::string& out) {
    const size_t start = out.size();
    out.append(kChangeHeaderBytes, '\0');
    change.Append(out);
    const std::string_view body(out.data() + start + kChangeHeaderBytes,
                                out.size() - start - kChangeHeaderBytes);
    StoreLE32(reinterpret_cast<uint8_t*>(out.data() + start), uint32_t(body.size()));
    StoreLE32(reinterpret_cast<uint8_t*>(out.data() + start + 4), CheckValue(body));
}

bool ScheduleJournal::Open(std::string& error) {
    if (fd_ >= 0) {
        return true;
    }
    std::error_code ignored;
    // A failure here needs no report of its own, because the open below then fails and gives the
    // reason.
    MakePrivateFolders(std::filesystem::path(path_).parent_path().string(), ignored);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    // What follows the last change that read (a torn one) is written over.
    if (::ftruncate(fd_, off_t(bytes_)) != 0) {
        error = "cannot write " + path_ + ": " + std::strerror(errno);
        // Closing makes the next Append come through here again and retry the cut.
        Close();
        return false;
    }
    return true;
}

bool ScheduleJournal::Append(std::string_view encoded, std::string& error) {
    // Set when a failed write could not be cut back; appends are then refused until Remove clears
    // it.
    if (!broken_.empty()) {
        error = broken_;
        return false;
    }
    // The header is counted even when it is already in bytes_, so the limit is met up to 8 bytes
    // early.
    if (bytes_ + encoded.size() + kHeaderBytes > kMaxBytes) {
        error = "the journal " + path_ + " is full";
        return false;
    }
    if (!Open(error)) {
        return false;
    }
    std::string withHeader;
    // The header goes out together with the first change. encoded then views withHeader, which is
    // why that string lives outside the block, and bytes_ below counts both: a first change of 40
    // bytes makes it 48.
    if (bytes_ == 0) {
        withHeader = Header();
        withHeader += encoded;
        encoded = withHeader;
    }
    size_t done = 0;
    while (done < encoded.size()) {
        // Each write names its offset, so it does not depend on the descriptor's position. bytes_
        // moves on only after the last byte, which leaves the old end to cut back to on failure.
        const ssize_t n =
            ::pwrite(fd_, encoded.data() + done, encoded.size() - done, off_t(bytes_ + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = "cannot write " + path_ + ": " + std::strerror(n < 0 ? errno : ENOSPC);
            // Half a change would hide the ones after it from a replay.
            if (::ftruncate(fd_, off_t(bytes_)) != 0) {
                broken_ = error + ", nor cut back";
                Close();
            }
            return false;
        }
        done += size_t(n);
    }
    bytes_ += encoded.size();
    return true;
}

// The file is closed first, or later appends would go to a file that no longer has a name.
bool ScheduleJournal::Remove(std::string& error) {
    Close();
    bytes_ = 0;
    broken_.clear();
    // A journal that was never written is no failure: gone is what was asked for.
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
        error = "cannot remove " + path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// An open descriptor would follow the file to its new name, so it is closed before the move.
std::string ScheduleJournal::KeepDamaged() {
    Close();
    bytes_ = 0;
    return SetAside(path_);
}

}  // namespace vel::notify
