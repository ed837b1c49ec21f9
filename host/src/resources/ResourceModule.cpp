/*
 * Reads a table of typed resources out of a loaded module's bytes. Parse checks the header and
 * every entry once and builds a strictly ordered list; Find, FindNamed and Ids answer from that
 * list and never go back to the raw table. One bad entry refuses the whole module, so the lookups
 * need no checks of their own on offsets or order.
 */
#include "velcore/ResourceModule.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "velcore/ByteOrder.h"

namespace vel {
namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kEntrySize = 20;
constexpr uint32_t kVersion = 1;

bool InBounds(uint64_t offset, uint64_t size, uint64_t total) {
    // Compares by subtraction, so no sum is formed that could wrap: offset 90 with size 20 in 100
    // bytes fails because 20 > 10.
    return offset <= total && size <= total - offset;
}

}  // namespace

std::optional<ResourceModule> ResourceModule::Parse(ModuleInstance instance) {
    if (instance == nullptr || instance->data == nullptr || instance->size < kHeaderSize) {
        return std::nullopt;
    }
    const uint8_t* data = instance->data;
    const size_t size = instance->size;
    if (std::memcmp(data, "VRES", 4) != 0 || LoadLE32(data + 4) != kVersion) {
        return std::nullopt;
    }
    const uint32_t count = LoadLE32(data + 8);
    // The product is taken in 64 bits, so a huge count cannot wrap to a small one, and the reserve
    // below stays bounded by the module's real size. 52 bytes hold two entries (12 + 40); a count
    // of 3 is refused.
    if (!InBounds(kHeaderSize, uint64_t(count) * kEntrySize, size)) {
        return std::nullopt;
    }

    ResourceModule module(instance);
    module.entries_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = data + kHeaderSize + size_t(i) * kEntrySize;
        Entry entry;
        entry.type = LoadLE32(p);
        entry.id = LoadLE16(p + 4);
        const uint32_t nameOffset = LoadLE32(p + 8);
        const uint32_t dataOffset = LoadLE32(p + 12);
        const uint32_t dataSize = LoadLE32(p + 16);
        // Data offsets count from the start of the module, not from the end of the table.
        if (LoadLE16(p + 6) != 0 || !InBounds(dataOffset, dataSize, size)) {
            return std::nullopt;
        }
        entry.data = ResourceBytes(data + dataOffset, dataSize);
        // Named resources, and only they, carry the reserved id and a name.
        if ((entry.id == kNamedId) != (nameOffset != 0) || nameOffset >= size) {
            return std::nullopt;
        }
        if (nameOffset != 0) {
            const auto* start = reinterpret_cast<const char*>(data + nameOffset);
            // The search stops at the module's end, so a name without a terminator is refused, as
            // is an empty one.
            const void* nul = std::memchr(start, 0, size - nameOffset);
            if (nul == nullptr || nul == start) {
                return std::nullopt;
            }
            entry.name = std::string_view(start, size_t(static_cast<const char*>(nul) - start));
        }
        // Lookups search the table by halves, so it must be strictly ordered.
        if (!module.entries_.empty()) {
            const Entry& last = module.entries_.back();
            // Equal keys are refused too. Named entries of one type share an id, so their names
            // decide.
            if (std::tie(last.type, last.id, last.name) >=
                std::tie(entry.type, entry.id, entry.name)) {
                return std::nullopt;
            }
        }
        module.entries_.push_back(entry);
    }
    return module;
}

std::optional<ResourceBytes> ResourceModule::Find(ResourceType type, uint16_t id) const {
    // All named entries share this id, so it singles out none of them; FindNamed is the way to
    // those.
    if (id == kNamedId) {
        return std::nullopt;
    }
    const auto found = std::lower_bound(
        entries_.begin(), entries_.end(), std::make_tuple(type, id),
        [](const Entry& entry, const auto& key) { return std::tie(entry.type, entry.id) < key; });
    // The search gives the first entry not below the key, which may be another one: seeking id 4
    // among 3 and 7 lands on 7.
    if (found == entries_.end() || found->type != type || found->id != id) {
        return std::nullopt;
    }
    return found->data;
}

std::optional<ResourceBytes> ResourceModule::FindNamed(ResourceType type,
                                                       std::string_view name) const {
    const auto key = std::make_tuple(type, kNamedId, name);
    const auto found = std::lower_bound(
        entries_.begin(), entries_.end(), key, [](const Entry& entry, const auto& wanted) {
            return std::tie(entry.type, entry.id, entry.name) < wanted;
        });
    if (found == entries_.end() || found->type != type || found->id != kNamedId ||
        found->name != name) {
        return std::nullopt;
    }
    return found->data;
}

std::vector<uint16_t> ResourceModule::Ids(ResourceType type) const {
    std::vector<uint16_t> ids;
    for (const Entry& entry : entries_) {
        // The table's order makes the ids come out ascending and without duplicates.
        if (entry.type == type && entry.id != kNamedId) {
            ids.push_back(entry.id);
        }
    }
    return ids;
}

}  // namespace vel
