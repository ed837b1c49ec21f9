// libFuzzer entry for the resource reader: a module's resource container. A container
// is read or refused whole; every resource of one that is read lies inside it and is
// found under the id it is listed with, and each typed resource is read by its own
// reader or refused, never read past its bytes.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "FuzzCheck.h"
#include "velcore/DialogTemplate.h"
#include "velcore/Layout.h"
#include "velcore/MenuResource.h"
#include "velcore/ModuleImage.h"
#include "velcore/PictureSlice.h"
#include "velcore/PopupRecord.h"
#include "velcore/ResourceModule.h"
#include "velcore/ResourceType.h"
#include "velcore/WindowTemplate.h"

namespace {

using vel::fuzz::Expect;

void ReadTyped(vel::ResourceType type, vel::ResourceBytes bytes) {
    switch (type) {
        case vel::kWindowResource: (void)vel::WindowTemplate::Parse(bytes); break;
        case vel::kLayoutResource: (void)vel::Layout::Parse(bytes); break;
        case vel::kPopupResource: (void)vel::PopupRecord::Parse(bytes); break;
        case vel::kPictureResource: (void)vel::PictureSlice::Parse(bytes); break;
        case vel::kMenuResource: (void)vel::MenuResource::Parse(bytes); break;
        case vel::kDialogResource: (void)vel::DialogTemplate::Parse(bytes); break;
        default: break;
    }
}

constexpr vel::ResourceType kTypes[] = {
    vel::kWindowResource, vel::kLayoutResource, vel::kPopupResource, vel::kPictureResource,
    vel::kSoundResource,  vel::kMenuResource,   vel::kStringResource, vel::kBitmapResource,
    vel::kIconResource,   vel::kBitmap2xResource, vel::kDialogResource};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vel::ModuleImage image{"FUZZ", data, size};
    const std::optional<vel::ResourceModule> module = vel::ResourceModule::Parse(&image);
    if (!module) {
        return 0;
    }
    for (const vel::ResourceType type : kTypes) {
        for (const uint16_t id : module->Ids(type)) {
            const auto bytes = module->Find(type, id);
            Expect(bytes.has_value(), "resources", "a listed resource is found");
            Expect(bytes->data() >= data && bytes->data() + bytes->size() <= data + size,
                   "resources", "a resource lies inside its container");
            ReadTyped(type, *bytes);
        }
    }
    return 0;
}
