#pragma once

#include <memory>
#include <string>
#include <vector>

#include "velcore/Export.h"

namespace vel {

class ChangeNotices;
class DragSession;
class FrontEnd;
class HostApp;
class HostClipboard;
class HostCommandQueue;
class HostCursor;
class HostDesktop;
class HostDialogs;
class HostMenus;
class HostShell;
class HostTimers;
class HostUndo;
class LaunchPad;
class ProfileFile;
struct HostLook;

// What the host's windows, documents and commands reach while the host runs: its
// services, and the applications loaded. The host environment is the one
// implementation; the user-interface parts see only this, so they sit below the
// runtime that owns them and not beside it. The free accessors of the plug-in API
// (TheMenus(), TheUndo(), ...) go through Current().
class VEL_EXPORT HostServices {
public:
    // The services of the environment alive now.
    static HostServices& Current();
    // Whether an environment is alive (a command-line program has none).
    static bool HasCurrent();

    virtual HostShell& Shell() = 0;
    virtual ProfileFile& Prefs() = 0;
    virtual HostDialogs& Dialogs() = 0;
    virtual HostMenus& Menus() = 0;
    virtual LaunchPad& Pad() = 0;
    virtual HostDesktop& Desktop() = 0;
    virtual HostCursor& Cursor() = 0;
    virtual FrontEnd& Front() = 0;
    virtual HostUndo& Undo() = 0;
    virtual HostClipboard& Clipboard() = 0;
    virtual HostTimers& Timers() = 0;
    virtual HostCommandQueue& Commands() = 0;
    virtual ChangeNotices& Notices() = 0;
    virtual HostLook& Look() = 0;
    // The drag in progress (DragAndDrop.h keeps it here).
    virtual DragSession* Drag() const = 0;
    virtual void SetDrag(std::unique_ptr<DragSession> drag) = 0;
    // The loaded applications, in load order.
    virtual std::vector<HostApp*> Apps() const = 0;
    // The application whose document kind has the path's extension, or null.
    virtual HostApp* AppForPath(const std::string& path) const = 0;

protected:
    // The environment makes itself current as it is made, and not current as the
    // last of its services has gone.
    HostServices() = default;
    ~HostServices() = default;
    static void SetCurrent(HostServices* services);
};

}  // namespace vel
