#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"
#include "velcore/ModuleImage.h"
#include "velcore/ResourceType.h"

namespace vel {

using ResourceBytes = std::span<const uint8_t>;

// The resources of one module, read from its embedded container. Resources are
// addressed by type and number, or by type and name.
//
// Container layout (little-endian): "VRES", u32 version 1, u32 entry count, then per
// entry u32 type, u16 id (0xFFFF for named resources), u16 0, u32 name offset (0 =
// none; from the start of the container, a NUL-terminated name), u32 data offset,
// u32 data size. Entries are sorted by type, then id.
class VEL_EXPORT ResourceModule {
public:
    static constexpr uint16_t kNamedId = 0xFFFF;

    // Nullopt when the container is malformed (bad magic, entries out of bounds).
    static std::optional<ResourceModule> Parse(ModuleInstance instance);

    const char* Name() const { return instance_->name; }
    ModuleInstance Instance() const { return instance_; }

    std::optional<ResourceBytes> Find(ResourceType type, uint16_t id) const;
    std::optional<ResourceBytes> FindNamed(ResourceType type, std::string_view name) const;
    std::vector<uint16_t> Ids(ResourceType type) const;

private:
    struct Entry {
        ResourceType type;
        uint16_t id;
        std::string_view name;
        ResourceBytes data;
    };
    explicit ResourceModule(ModuleInstance instance) : instance_(instance) {}

    ModuleInstance instance_;
    std::vector<Entry> entries_;
};

// Opens the resources of a module once; the host keeps them until the module is
// unloaded. A null name means the instance's own module. Raises kErrBadResource
// when the container is malformed.
VEL_EXPORT ResourceModule* OpenModuleResources(const char* name, ModuleInstance instance);
VEL_EXPORT void CloseModuleResources(ResourceModule* module);

// String id of the module, or "" when it has none (a diagnostic says so). A string
// is stored with a terminating NUL; NULs before that one belong to the text.
VEL_EXPORT std::string LoadResString(const ResourceModule* module, int id);
// String base + index, the way messages are addressed.
VEL_EXPORT std::string LoadResString(const ResourceModule* module, int base, int index);

// An image of the module: the PNG bytes of an icon or bitmap.
struct HostImage {
    const ResourceModule* module = nullptr;
    uint16_t id = 0;
    ResourceBytes png;
    explicit operator bool() const { return !png.empty(); }
};
VEL_EXPORT HostImage LoadModuleIcon(const ResourceModule* module, uint16_t id);
VEL_EXPORT HostImage LoadModuleBitmap(const ResourceModule* module, uint16_t id);
// The bitmap at twice its resolution; empty (and no diagnostic) when the module has
// none.
VEL_EXPORT HostImage LoadModuleBitmap2x(const ResourceModule* module, uint16_t id);

// The bytes of a sound resource (a complete RIFF WAVE file), empty when absent.
VEL_EXPORT ResourceBytes LoadModuleSound(const ResourceModule* module, std::string_view name);

}  // namespace vel
