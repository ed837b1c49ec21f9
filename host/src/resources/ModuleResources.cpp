// The open modules and the plain resource lookups: strings, images, sounds.
#include <cstring>
#include <memory>
#include <vector>

#include "resources/ResourceLookup.h"
#include "velcore/Diagnostics.h"
#include "velcore/ErrorFrame.h"
#include "velcore/ResourceModule.h"

namespace vel {
namespace {

// One open module and the number of opens not yet closed. The module sits behind a unique_ptr
// because callers keep its address, which must not move when the registry grows or loses an entry.
struct OpenModule {
    std::unique_ptr<ResourceModule> module;
    int uses = 0;
};

// Everything runs on the user-interface thread, so the registry is plain state.
std::vector<OpenModule>& Registry() {
    static std::vector<OpenModule> registry;
    return registry;
}

// Never returns null, so the result can go straight to strcmp or into a message.
const char* NameOf(ModuleInstance instance) {
    return instance != nullptr && instance->name != nullptr ? instance->name : "?";
}

ResourceModule* Reuse(OpenModule& open) {
    ++open.uses;
    return open.module.get();
}

}  // namespace

// Looks for the module by name, then by instance, and parses its container only when both fail.
// Each successful call adds one use and needs its own CloseModuleResources.
ResourceModule* OpenModuleResources(const char* name, ModuleInstance instance) {
    std::vector<OpenModule>& registry = Registry();
    if (name != nullptr) {
        for (OpenModule& open : registry) {
            // A match by name is enough; the instance is not compared, so a module already open
            // can be reached with a null instance.
            if (std::strcmp(NameOf(open.module->Instance()), name) == 0) {
                return Reuse(open);
            }
        }
        // A module that is not open yet can only be opened from its own instance.
        if (std::strcmp(NameOf(instance), name) != 0) {
            RaiseError(kErrNoResource, instance, std::string("resources of module ") + name);
        }
    }
    if (instance == nullptr) {
        RaiseError(kErrBadArgument, nullptr, "no module instance");
    }
    // Serves calls without a name: opening the same instance twice shares one parsed module.
    for (OpenModule& open : registry) {
        if (open.module->Instance() == instance) {
            return Reuse(open);
        }
    }
    std::optional<ResourceModule> parsed = ResourceModule::Parse(instance);
    // Raised before the registry changes, so a malformed container leaves no entry behind.
    if (!parsed) {
        RaiseError(kErrBadResource, instance,
                   std::string("resource container of ") + NameOf(instance));
    }
    registry.push_back({std::make_unique<ResourceModule>(std::move(*parsed)), 1});
    return registry.back().module.get();
}

// Drops one use. After two opens the first close leaves one use, and the second erases the entry
// and destroys the module, after which its pointer is dead.
void CloseModuleResources(ResourceModule* module) {
    if (module == nullptr) {
        return;
    }
    std::vector<OpenModule>& registry = Registry();
    for (auto open = registry.begin(); open != registry.end(); ++open) {
        if (open->module.get() != module) {
            continue;
        }
        if (--open->uses == 0) {
            registry.erase(open);
        }
        // Must leave the loop here, because erase has made the iterator invalid.
        return;
    }
    DebugPrintf("closing resources that are not open");
}

std::string LoadResString(const ResourceModule* module, int id) {
    std::optional<ResourceBytes> bytes;
    // The range is checked while the id is still an int; cast first, 65537 would turn into 1 and
    // find the wrong string. kNamedId itself is excluded because it is reserved for named
    // resources.
    if (module != nullptr && id >= 0 && id < ResourceModule::kNamedId) {
        bytes = module->Find(kStringResource, uint16_t(id));
    }
    // A missing string is logged and comes back empty rather than raising.
    if (!bytes) {
        DebugPrintf("no string %d of %s", id,
                    module == nullptr ? "no module" : NameOf(module->Instance()));
        return {};
    }
    // Stored with a terminating NUL; a string may hold NULs of its own before it.
    ResourceBytes text = *bytes;
    // Takes off one NUL only: the bytes a, NUL, b, NUL give a string of three characters.
    if (!text.empty() && text.back() == 0) {
        text = text.first(text.size() - 1);
    }
    return std::string(text.begin(), text.end());
}

// Addresses a run of strings by position: base 100 and index 3 load string 103.
std::string LoadResString(const ResourceModule* module, int base, int index) {
    return LoadResString(module, base + index);
}

namespace {

// Does not raise when the image is missing: the result still carries the module and id, but no
// picture bytes, which is how a caller can tell.
HostImage LoadImage(const ResourceModule* module, ResourceType type, uint16_t id) {
    HostImage image;
    image.module = module;
    image.id = id;
    std::optional<ResourceBytes> bytes;
    if (module != nullptr) {
        bytes = module->Find(type, id);
    }
    if (!bytes) {
        DebugPrintf("no image %s", ResourceLabel(module, type, id).c_str());
        return image;
    }
    image.png = *bytes;
    return image;
}

}  // namespace

HostImage LoadModuleIcon(const ResourceModule* module, uint16_t id) {
    return LoadImage(module, kIconResource, id);
}

HostImage LoadModuleBitmap(const ResourceModule* module, uint16_t id) {
    return LoadImage(module, kBitmapResource, id);
}

// Does its own lookup instead of using LoadImage, so a missing double-size bitmap is not logged.
// The caller gets an image without bytes.
HostImage LoadModuleBitmap2x(const ResourceModule* module, uint16_t id) {
    HostImage image;
    image.module = module;
    image.id = id;
    if (module != nullptr) {
        if (std::optional<ResourceBytes> bytes = module->Find(kBitmap2xResource, id)) {
            image.png = *bytes;
        }
    }
    return image;
}

// A missing sound is logged and gives empty bytes, so callers must expect an empty result.
ResourceBytes LoadModuleSound(const ResourceModule* module, std::string_view name) {
    std::optional<ResourceBytes> bytes;
    if (module != nullptr) {
        bytes = module->FindNamed(kSoundResource, name);
    }
    if (!bytes) {
        DebugPrintf("no sound %s", ResourceLabel(module, kSoundResource, name).c_str());
        return {};
    }
    return *bytes;
}

}  // namespace vel
