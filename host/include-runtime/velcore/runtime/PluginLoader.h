#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"
#include "velcore/MiniAppInfo.h"

namespace vel {

class HostApp;

// Finds the plug-in libraries, loads them and builds their applications. A library
// that fails is refused with a message, and the others still load.
class VEL_EXPORT PluginLoader {
public:
    struct Plugin {
        std::string path;
        std::string identity;
        void* handle = nullptr;         // from dlopen
        MiniAppInfo* descriptor = nullptr;
        HostApp* App() const { return descriptor ? descriptor->app : nullptr; }
    };
    struct Result {
        bool loaded = false;
        std::string path;
        std::string identity;
        int16_t error = 0;
        std::string message;  // why the library was refused
    };

    PluginLoader() = default;
    // Unloads everything still loaded.
    ~PluginLoader();
    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    // Loads every "*.so" of the folder, in name order.
    std::vector<Result> LoadFolder(const std::string& folder);
    // Loads one library: dlopen, _GETMINIAPPINFO, the interface version, GetIdentity,
    // CreateApp in a guarded block.
    Result Load(const std::string& libraryPath);
    // Destroys the applications (newest first) and closes the libraries.
    void UnloadAll();

    const std::vector<Plugin>& Plugins() const { return plugins_; }
    std::vector<HostApp*> Apps() const;
    HostApp* FindApp(std::string_view identity) const;

private:
    std::vector<Plugin> plugins_;
};

}  // namespace vel
