// The Load operations of the resource formats: find the resource in its module and
// parse it, raising the host's errors. Parsing itself lives with the formats.
#include "resources/ResourceLookup.h"
#include "velcore/DialogTemplate.h"
#include "velcore/Layout.h"
#include "velcore/MenuResource.h"
#include "velcore/PictureSlice.h"
#include "velcore/PopupRecord.h"
#include "velcore/WindowTemplate.h"

namespace vel {
namespace {

// Finds first and parses second, so a missing resource raises kErrNoResource and a malformed one
// kErrBadResource. Format needs a static Parse that takes the bytes and returns an optional. A
// null module counts as a missing resource.
template <typename Format>
Format LoadFormat(const ResourceModule* module, ResourceType type, uint16_t id) {
    return ParseOrRaise<Format>(module, type, id, FindOrRaise(module, type, id));
}

}  // namespace

WindowTemplate WindowTemplate::Load(const ResourceModule* module, uint16_t id) {
    return LoadFormat<WindowTemplate>(module, kWindowResource, id);
}

Layout Layout::Load(const ResourceModule* module, uint16_t id) {
    return LoadFormat<Layout>(module, kLayoutResource, id);
}

MenuResource MenuResource::Load(const ResourceModule* module, uint16_t id) {
    return LoadFormat<MenuResource>(module, kMenuResource, id);
}

PopupRecord PopupRecord::Load(const ResourceModule* module, uint16_t id) {
    return LoadFormat<PopupRecord>(module, kPopupResource, id);
}

PictureSlice PictureSlice::Load(const ResourceModule* module, uint16_t id) {
    return LoadFormat<PictureSlice>(module, kPictureResource, id);
}

DialogTemplate DialogTemplate::Load(const ResourceModule* module, uint16_t id) {
    return LoadFormat<DialogTemplate>(module, kDialogResource, id);
}

// Repeats the steps of LoadFormat by hand, because ParseOrRaise labels its errors with a numeric
// id and this resource has a name.
DialogTemplate DialogTemplate::LoadNamed(const ResourceModule* module, const char* name) {
    // A string_view must not be built from a null pointer, so null becomes an empty name and goes
    // through the normal lookup.
    const std::string_view wanted = name == nullptr ? std::string_view() : name;
    const ResourceBytes bytes = FindNamedOrRaise(module, kDialogResource, wanted);
    std::optional<DialogTemplate> dialog = DialogTemplate::Parse(bytes);
    if (!dialog) {
        // RaiseBadResource does not return, so the dialog is known to be present below.
        RaiseBadResource(module, ResourceLabel(module, kDialogResource, wanted));
    }
    return std::move(*dialog);
}

}  // namespace vel
