/*
 * Loads plug-in libraries, starts their applications and takes them down again. Load checks a
 * library step by step, and only one that passes every check and creates its application enters
 * plugins_. Failures come back as a Result with a message rather than as an exception from the
 * checks. UnloadAll, also run by the destructor, works through plugins_ from the newest to the
 * oldest.
 */
#include "velcore/runtime/PluginLoader.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "velcore/Diagnostics.h"
#include "velcore/ErrorFrame.h"
#include "velcore/HostApp.h"
#include "velcore/HostMenus.h"
#include "velcore/LaunchPad.h"
#include "velcore/ResourceModule.h"
#include "velcore/runtime/HostEnvironment.h"

namespace vel {
namespace {

using ApiVersionFunction = int (*)();

// Works on a copy, so the path and any identity already found stay in the refused result.
PluginLoader::Result Refuse(PluginLoader::Result result, std::string message) {
    result.loaded = false;
    result.error = kErrPluginLoad;
    result.message = std::move(message);
    DebugPrintf("plug-in refused: %s", result.message.c_str());
    return result;
}

}  // namespace

PluginLoader::~PluginLoader() {
    UnloadAll();
}

// Returns a result for each library tried, refused ones included. An unreadable folder is logged
// and gives an empty list.
std::vector<PluginLoader::Result> PluginLoader::LoadFolder(const std::string& folder) {
    std::vector<std::string> libraries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".so") {
            libraries.push_back(entry.path().string());
        }
    }
    if (error) {
        DebugPrintf("cannot read the plug-in folder %s: %s", folder.c_str(),
                    error.message().c_str());
    }
    // Directory order is unspecified. Sorting fixes the load order, and so which of two plug-ins
    // with the same identity wins: the first by path.
    std::sort(libraries.begin(), libraries.end());
    std::vector<Result> results;
    for (const std::string& library : libraries) {
        results.push_back(Load(library));
    }
    return results;
}

PluginLoader::Result PluginLoader::Load(const std::string& libraryPath) {
    Result result;
    result.path = libraryPath;
    const std::string file = std::filesystem::path(libraryPath).filename().string();

    // Kept mapped until the process ends: closures and objects the plug-in made may
    // outlive its application by a moment, and must not point at unmapped code.
    void* handle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* why = dlerror();
        return Refuse(result, file + " could not be loaded: " + (why ? why : "unknown reason"));
    }
    // For every refusal after dlopen, so that the handle is given back each time.
    auto closeAndRefuse = [&](std::string message) {
        dlclose(handle);
        return Refuse(result, std::move(message));
    };

    auto entry = reinterpret_cast<GetMiniAppInfoFunction>(dlsym(handle, "_GETMINIAPPINFO"));
    if (entry == nullptr) {
        return closeAndRefuse(file + " is not a velcore plug-in: it has no _GETMINIAPPINFO entry.");
    }
    auto version = reinterpret_cast<ApiVersionFunction>(dlsym(handle, "VelcorePluginApiVersion"));
    if (version == nullptr) {
        return closeAndRefuse(file + " does not say which host interface it was built for.");
    }
    // Compared before entry is called, because the descriptor's layout can be relied on only when
    // both sides were built for the same interface.
    if (version() != VELCORE_PLUGIN_API_VERSION) {
        return closeAndRefuse(file + " was built for host interface " + std::to_string(version()) +
                              "; this host has interface " +
                              std::to_string(VELCORE_PLUGIN_API_VERSION) + ".");
    }
    MiniAppInfo* descriptor = entry();
    if (descriptor == nullptr || descriptor->GetIdentity == nullptr ||
        descriptor->CreateApp == nullptr) {
        return closeAndRefuse(file + " has an incomplete plug-in descriptor.");
    }
    const char* identity = descriptor->GetIdentity();
    if (identity == nullptr || *identity == '\0') {
        return closeAndRefuse(file + " has no identity.");
    }
    result.identity = identity;
    // Checked before CreateApp, so a duplicate is turned away before it can add anything to the
    // host.
    if (FindApp(result.identity) != nullptr) {
        return closeAndRefuse(file + ": a plug-in named " + result.identity + " is loaded already.");
    }

    // Success takes two things: Guarded reports no failure, and the plug-in has set
    // descriptor->app.
    const bool failed = Guarded(nullptr, [descriptor] { descriptor->CreateApp(descriptor); });
    if (failed || descriptor->app == nullptr) {
        // The message must be built before ClearPendingError wipes the code and info it is made
        // from.
        std::string why = failed ? ErrorMessage(PendingError(), PendingErrorInfo())
                                 : std::string("it made no application object");
        ClearPendingError();
        // A failed plug-in leaves nothing behind: no menus, no buttons, no resources.
        if (descriptor->resourceModule != nullptr) {
            TheMenus().RemoveMenusOf(descriptor->resourceModule);
            TheLaunchPad().RemoveButtonsOf(descriptor->resourceModule);
            CloseModuleResources(descriptor->resourceModule);
            // The descriptor belongs to the library, which stays mapped, so a stale pointer would
            // otherwise remain in it.
            descriptor->resourceModule = nullptr;
        }
        return closeAndRefuse(result.identity + " (" + file + ") could not start: " + why);
    }

    plugins_.push_back({libraryPath, result.identity, handle, descriptor});
    result.loaded = true;
    return result;
}

// Newest first, so a plug-in goes before those loaded ahead of it.
void PluginLoader::UnloadAll() {
    while (!plugins_.empty()) {
        Plugin plugin = plugins_.back();
        // Taken off the list before its application is deleted, so that FindApp and Apps, if
        // called during the destructor, no longer return it.
        plugins_.pop_back();
        MiniAppInfo* descriptor = plugin.descriptor;
        ResourceModule* module = descriptor->resourceModule;
        // The application goes first, while its menus, buttons and resources still exist for its
        // destructor to use.
        delete descriptor->app;
        descriptor->app = nullptr;
        if (module != nullptr) {
            TheMenus().RemoveMenusOf(module);
            TheLaunchPad().RemoveButtonsOf(module);
            CloseModuleResources(module);
            descriptor->resourceModule = nullptr;
        }
        dlclose(plugin.handle);
    }
}

// In load order. The pointers stay owned by the loader's plug-ins and dangle after UnloadAll.
std::vector<HostApp*> PluginLoader::Apps() const {
    std::vector<HostApp*> apps;
    for (const Plugin& plugin : plugins_) {
        if (plugin.App() != nullptr) {
            apps.push_back(plugin.App());
        }
    }
    return apps;
}

// Matches the identity exactly, including case; null means no such plug-in, which Load relies on
// to detect duplicates.
HostApp* PluginLoader::FindApp(std::string_view identity) const {
    for (const Plugin& plugin : plugins_) {
        if (plugin.identity == identity) {
            return plugin.App();
        }
    }
    return nullptr;
}

}  // namespace vel
