#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "velcore/ResourceModule.h"

namespace vel {

// How a resource is named in messages: "LAOT 3007 of DATEBOOK".
std::string ResourceLabel(const ResourceModule* module, ResourceType type, uint16_t id);
std::string ResourceLabel(const ResourceModule* module, ResourceType type, std::string_view name);

// The bytes of a resource; raises kErrNoResource when the module lacks it.
ResourceBytes FindOrRaise(const ResourceModule* module, ResourceType type, uint16_t id);
ResourceBytes FindNamedOrRaise(const ResourceModule* module, ResourceType type,
                               std::string_view name);

// The parsed resource; raises kErrBadResource when its bytes do not parse.
template <typename Format>
Format ParseOrRaise(const ResourceModule* module, ResourceType type, uint16_t id,
                    ResourceBytes bytes);

[[noreturn]] void RaiseBadResource(const ResourceModule* module, const std::string& label);

template <typename Format>
Format ParseOrRaise(const ResourceModule* module, ResourceType type, uint16_t id,
                    ResourceBytes bytes) {
    std::optional<Format> parsed = Format::Parse(bytes);
    if (!parsed) {
        RaiseBadResource(module, ResourceLabel(module, type, id));
    }
    return std::move(*parsed);
}

}  // namespace vel
