// libFuzzer entry for the resource compiler: a resource script. A script compiles, or
// is refused with a message (a ScriptError, never another exception or a crash); the
// container of one that compiles is read by the host, and each of its typed resources
// by its reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "ScriptCompiler.h"
#include "ScriptContext.h"
#include "ScriptError.h"
#include "velcore/DialogTemplate.h"
#include "velcore/Layout.h"
#include "velcore/MenuResource.h"
#include "velcore/ModuleImage.h"
#include "velcore/PopupRecord.h"
#include "velcore/ResourceModule.h"
#include "velcore/WindowTemplate.h"

namespace {

using vel::fuzz::Expect;

// Images are looked for in an empty folder: a script names files, and the fuzzer's
// names must not read the machine's.
const std::string& EmptyFolder() {
    static const std::string folder = [] {
        std::string pattern = std::filesystem::temp_directory_path() / "velrc-fuzz-XXXXXX";
        return std::string(mkdtemp(pattern.data()));
    }();
    return folder;
}

template <typename Reader>
void ExpectReadable(const vel::ResourceModule& module, vel::ResourceType type, const char* what) {
    for (const uint16_t id : module.Ids(type)) {
        const auto bytes = module.Find(type, id);
        Expect(bytes && Reader::Parse(*bytes).has_value(), "velrc", what);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    vel::rc::ScriptContext context({EmptyFolder()});
    try {
        vel::rc::ScriptCompiler(context).Compile(source);
    } catch (const vel::rc::ScriptError& error) {
        Expect(error.what()[0] != '\0', "velrc", "a refused script says why");
        return 0;
    }
    const std::vector<uint8_t> container = context.BuildContainer();
    const vel::ModuleImage image{"FUZZ", container.data(), container.size()};
    const std::optional<vel::ResourceModule> module = vel::ResourceModule::Parse(&image);
    Expect(module.has_value(), "velrc", "the host reads what the compiler wrote");
    ExpectReadable<vel::WindowTemplate>(*module, vel::kWindowResource, "window templates read");
    ExpectReadable<vel::Layout>(*module, vel::kLayoutResource, "layouts read");
    ExpectReadable<vel::PopupRecord>(*module, vel::kPopupResource, "popups read");
    ExpectReadable<vel::MenuResource>(*module, vel::kMenuResource, "menus read");
    ExpectReadable<vel::DialogTemplate>(*module, vel::kDialogResource, "dialogs read");
    return 0;
}
