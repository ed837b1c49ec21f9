/*
 * Finds resource bytes for the loaders and turns failures into host errors with a readable label.
 * FindOrRaise and FindNamedOrRaise treat a null module like a missing resource, and the helpers
 * accept null too, so a message can be built in either case.
 */
#include "resources/ResourceLookup.h"

#include "velcore/ErrorFrame.h"
#include "velcore/KindCode.h"

namespace vel {
namespace {

// Four-character types read as text; numbered types (4001) as their number.
std::string TypeText(ResourceType type) {
    const std::string text = KindCodeText(type);
    for (char c : text) {
        // One unprintable character is enough to switch to the number: 4001 has zero bytes in its
        // code and so reads "4001".
        if (c < ' ' || c > '~') {
            return std::to_string(type);
        }
    }
    // Drops the padding of a short code, so "ABC " becomes "ABC".
    return text.back() == ' ' ? text.substr(0, text.find(' ')) : text;
}

// Empty without a module or name, so the label then simply ends after the id or name.
std::string ModuleSuffix(const ResourceModule* module) {
    if (module == nullptr || module->Name() == nullptr) {
        return {};
    }
    return std::string(" of ") + module->Name();
}

ModuleInstance InstanceOf(const ResourceModule* module) {
    return module == nullptr ? nullptr : module->Instance();
}

}  // namespace

std::string ResourceLabel(const ResourceModule* module, ResourceType type, uint16_t id) {
    return TypeText(type) + " " + std::to_string(id) + ModuleSuffix(module);
}

std::string ResourceLabel(const ResourceModule* module, ResourceType type, std::string_view name) {
    return TypeText(type) + " \"" + std::string(name) + "\"" + ModuleSuffix(module);
}

ResourceBytes FindOrRaise(const ResourceModule* module, ResourceType type, uint16_t id) {
    std::optional<ResourceBytes> bytes;
    if (module != nullptr) {
        bytes = module->Find(type, id);
    }
    // Empty either because there is no module or because it lacks the resource. RaiseError does
    // not return, so the bytes can be read below.
    if (!bytes) {
        RaiseError(kErrNoResource, InstanceOf(module), ResourceLabel(module, type, id));
    }
    return *bytes;
}

ResourceBytes FindNamedOrRaise(const ResourceModule* module, ResourceType type,
                               std::string_view name) {
    std::optional<ResourceBytes> bytes;
    if (module != nullptr) {
        bytes = module->FindNamed(type, name);
    }
    if (!bytes) {
        RaiseError(kErrNoResource, InstanceOf(module), ResourceLabel(module, type, name));
    }
    return *bytes;
}

void RaiseBadResource(const ResourceModule* module, const std::string& label) {
    RaiseError(kErrBadResource, InstanceOf(module), label);
}

}  // namespace vel
