/*
 * Keeps what each record last agreed on with the server as text notes in the store. A note's name
 * is the record prefix and the identity in hex, its value the href, ETag, hash and uid parted by
 * tabs. Write and Parsed must agree on that order, as Hex and FromHex must on the digits. HashOf
 * makes the digest by which a record's bytes can be compared with an earlier state.
 */
#include "SyncState.h"

#include <sodium.h>

#include <array>
#include <string_view>

namespace vel::dav {
namespace {

// A value from the server kept in a note: without the separators of the note.
bool Plain(std::string_view text) {
    return text.find_first_of("\t\n\r") == std::string_view::npos;
}

// A note's value as a state; nothing when it is not a note this code wrote (the record
// then syncs as never seen).
std::optional<RecordState> Parsed(const std::string& value) {
    const size_t first = value.find('\t');
    // A missing tab carries npos through to third, so one test below covers all three. In
    // "/c/1.ics<TAB>E<TAB>H<TAB>U" the tabs are at 8, 10 and 12, and the ETag is the 1 character
    // from 9.
    const size_t second = first == std::string::npos ? first : value.find('\t', first + 1);
    const size_t third = second == std::string::npos ? second : value.find('\t', second + 1);
    if (third == std::string::npos) {
        return std::nullopt;
    }
    return RecordState{value.substr(0, first), value.substr(first + 1, second - first - 1),
                       value.substr(second + 1, third - second - 1), value.substr(third + 1)};
}

}  // namespace

std::unordered_map<std::string, RecordState> SyncState::ReadAll(StoreRemote& remote) {
    std::unordered_map<std::string, RecordState> states;
    const std::string prefix = kRecordPrefix;
    for (auto& [name, value] : remote.Notes(prefix)) {
        const std::optional<std::string> identity = FromHex(name.substr(prefix.size()));
        std::optional<RecordState> state = Parsed(value);
        // A note whose name is not hex or whose value does not parse is passed over; the others
        // still load.
        if (identity && state) {
            states[*identity] = std::move(*state);
        }
    }
    return states;
}

std::optional<RecordState> SyncState::Read(StoreRemote& remote, const std::string& identity) {
    const std::string value = remote.Note(kRecordPrefix + Hex(identity));
    // An empty value is taken as no note.
    return value.empty() ? std::nullopt : Parsed(value);
}

void SyncState::Write(StoreRemote& remote, const std::string& identity, const RecordState& state) {
    // An ETag or uid with a separator is stored empty, since it would shift the fields after it.
    // The href and hash are written as given and must hold no tab; HashOf's hex has none.
    const std::string etag = Plain(state.etag) ? state.etag : std::string();
    const std::string uid = Plain(state.uid) ? state.uid : std::string();
    remote.SetNote(kRecordPrefix + Hex(identity),
                   state.href + '\t' + etag + '\t' + state.hash + '\t' + uid);
}

void SyncState::Remove(StoreRemote& remote, const std::string& identity) {
    remote.RemoveNote(kRecordPrefix + Hex(identity));
}

std::string SyncState::Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // The cast keeps a negative char from giving a negative index. Byte 0xAF gives 10 and 15,
        // so "af".
        hex += kDigits[uint8_t(c) >> 4];
        hex += kDigits[uint8_t(c) & 15];
    }
    return hex;
}

// Accepts just what Hex writes: capital digits and odd lengths give nothing, while an empty string
// gives empty bytes.
std::optional<std::string> SyncState::FromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "2f" gives 2 * 16 + 15 = 47.
        bytes += char(high * 16 + low);
    }
    return bytes;
}

std::string SyncState::HashOf(const std::string& bytes) {
    std::array<unsigned char, 16> digest{};
    // An unkeyed digest of 16 bytes, so 32 hex characters. Another length or a key would make the
    // hashes already in notes stop matching unchanged records.
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size(), nullptr, 0);
    return Hex(std::string(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

}  // namespace vel::dav
