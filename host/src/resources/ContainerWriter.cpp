/*
 * Collects resources under a type with an id or a name, and lays them out as one container. Build
 * works out where names and data will start before it writes, so the entry table can point ahead
 * to them.
 */
#include "resources/ContainerWriter.h"

#include "resources/ByteWriter.h"
#include "velcore/ResourceModule.h"

namespace vel {
namespace {

// These must equal what Build writes: three 4-byte fields make 12, and 4 + 2 + 2 + 4 + 4 + 4 make
// 20.
constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kEntrySize = 20;

}  // namespace

bool ContainerWriter::Add(ResourceType type, uint16_t id, std::vector<uint8_t> data) {
    // This id marks entries that go by name. Adding a key twice returns false and keeps the first
    // data.
    if (id == ResourceModule::kNamedId) {
        return false;
    }
    return entries_.emplace(Key{type, id, std::string()}, std::move(data)).second;
}

bool ContainerWriter::AddNamed(ResourceType type, std::string_view name,
                               std::vector<uint8_t> data) {
    // CString would cut a name at a NUL, and the offsets counted from its full size would no
    // longer fit.
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return false;
    }
    return entries_.emplace(Key{type, ResourceModule::kNamedId, std::string(name)}, std::move(data))
        .second;
}

const std::vector<uint8_t>* ContainerWriter::Find(ResourceType type, uint16_t id) const {
    const auto found = entries_.find(Key{type, id, std::string()});
    return found == entries_.end() ? nullptr : &found->second;
}

const std::vector<uint8_t>* ContainerWriter::FindNamed(ResourceType type,
                                                       std::string_view name) const {
    const auto found = entries_.find(Key{type, ResourceModule::kNamedId, std::string(name)});
    return found == entries_.end() ? nullptr : &found->second;
}

std::vector<uint8_t> ContainerWriter::Build() const {
    // Header and entry table first, then the names, then the data.
    uint32_t namesSize = 0;
    for (const auto& [key, data] : entries_) {
        const std::string& name = std::get<2>(key);
        namesSize += name.empty() ? 0 : uint32_t(name.size() + 1);
    }
    // With two entries, one named "AB", names start at 12 + 40 = 52 and data at 52 + 3 = 55.
    uint32_t nameOffset = kHeaderSize + kEntrySize * uint32_t(entries_.size());
    uint32_t dataOffset = nameOffset + namesSize;

    ByteWriter out;
    out.Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("VRES"), 4));
    out.U32(1);
    out.U32(uint32_t(entries_.size()));
    // The three loops must visit the entries in the same order, because the offsets advance here
    // as the names and data are appended below.
    for (const auto& [key, data] : entries_) {
        const auto& [type, id, name] = key;
        out.U32(type);
        out.U16(id);
        out.U16(0);
        out.U32(name.empty() ? 0 : nameOffset);
        out.U32(dataOffset);
        out.U32(uint32_t(data.size()));
        nameOffset += name.empty() ? 0 : uint32_t(name.size() + 1);
        dataOffset += uint32_t(data.size());
    }
    for (const auto& [key, data] : entries_) {
        const std::string& name = std::get<2>(key);
        if (!name.empty()) {
            out.CString(name);
        }
    }
    for (const auto& [key, data] : entries_) {
        out.Bytes(data);
    }
    return out.Take();
}

}  // namespace vel
