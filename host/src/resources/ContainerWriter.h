#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "velcore/ResourceType.h"

namespace vel {

// Collects the resources of a module and lays them out as a resource container (the
// layout is described in velcore/ResourceModule.h).
class ContainerWriter {
public:
    // False when the type already has a resource of that id, or when the id is the
    // one reserved for named resources.
    bool Add(ResourceType type, uint16_t id, std::vector<uint8_t> data);
    // False when the type already has a resource of that name, or the name is empty
    // or holds a NUL.
    bool AddNamed(ResourceType type, std::string_view name, std::vector<uint8_t> data);

    const std::vector<uint8_t>* Find(ResourceType type, uint16_t id) const;
    const std::vector<uint8_t>* FindNamed(ResourceType type, std::string_view name) const;
    size_t Count() const { return entries_.size(); }

    // The container; entries sorted by type, then id, then name.
    std::vector<uint8_t> Build() const;

private:
    using Key = std::tuple<ResourceType, uint16_t, std::string>;
    std::map<Key, std::vector<uint8_t>> entries_;
};

}  // namespace vel
