#pragma once

#include "velcore/Export.h"

namespace vel {
class HostApp;
class ResourceModule;
}  // namespace vel

// The descriptor a plug-in library hands the host. The order and meaning of the six
// fields are fixed; the widths are the platform's.
extern "C" {

struct MiniAppInfo {
    void* reserved;                                // never read or written by the plug-in
    const char* (*GetIdentity)();                  // the plug-in's identity, e.g. "CalendarApp"
    void (*ReservedEntry)();                       // does nothing
    void (*CreateApp)(MiniAppInfo* descriptor);    // builds the application object once
    vel::HostApp* app;                             // null until CreateApp has run
    vel::ResourceModule* resourceModule;           // null until CreateApp has run
};

// Every plug-in library exports this entry.
using GetMiniAppInfoFunction = MiniAppInfo* (*)();

}  // extern "C"

// The version of the host interface a plug-in was built against. The loader refuses
// a library built for another.
#define VELCORE_PLUGIN_API_VERSION 1

// Placed once in a plug-in library: the exported entry and the interface version.
#define VELCORE_PLUGIN(descriptor)                                                   \
    extern "C" VEL_EXPORT MiniAppInfo* _GETMINIAPPINFO() { return &(descriptor); }    \
    extern "C" VEL_EXPORT int VelcorePluginApiVersion() { return VELCORE_PLUGIN_API_VERSION; }
