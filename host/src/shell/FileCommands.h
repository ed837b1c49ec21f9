#pragma once

namespace vel {

class HostApp;
class HostMenus;

// The host's own File menu commands: New (item 1), Open (item 2), Close (item 3) and
// Print Setup (item 14).
// New and Open work on the document kind of the plug-in whose window is active, or,
// without one, of the plug-in whose document kind is the default (DocumentKind's
// flag 1).
class FileCommands {
public:
    static void Bind(HostMenus& menus);

    static void New();
    static void Open();
    static void Close();

private:
    // The plug-in New and Open are for; null when no plug-in has documents.
    static HostApp* KindApp();
};

}  // namespace vel
