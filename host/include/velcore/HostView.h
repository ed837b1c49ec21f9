#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "velcore/Export.h"
#include "velcore/Geometry.h"
#include "velcore/WindowTemplate.h"

namespace vel {

class HostDocument;

// A window of a document, built from a window template. The document owns it.
class VEL_EXPORT HostView {
public:
    // The frame is savedFrame, or the template's default frame when savedFrame is all
    // zero; right and bottom of -1 keep the template's size at the given left and top.
    HostView(HostDocument& document, const ResourceModule* module, uint16_t templateId,
             Rect savedFrame);
    virtual ~HostView();
    HostView(const HostView&) = delete;
    HostView& operator=(const HostView&) = delete;

    uint16_t WindowId() const { return windowId_; }
    HostDocument& Document() const { return document_; }
    const ResourceModule* Module() const { return module_; }
    const WindowTemplate& Template() const { return template_; }

    const std::string& Title() const { return title_; }
    void SetTitle(std::string_view title);
    Rect GetWindowFrame() const { return frame_; }
    void SetWindowFrame(Rect frame);

    bool IsVisible() const { return visible_; }
    void Show();
    void Hide();
    // Shows the window in front of the others and makes it the active window.
    void BringToFront();
    bool IsActive() const;
    // The user's close: the document notes the window's state and destroys it, and
    // closes itself when this was its last window. The object is gone afterwards.
    void Close();

    // Activation notices, for binding menus.
    virtual void Activated();
    virtual void Deactivated();
    // Asks the window to finish an edit in progress; false when it refuses.
    virtual bool EndEdit();

private:
    HostDocument& document_;
    const ResourceModule* module_;
    uint16_t windowId_;
    WindowTemplate template_;
    std::string title_;
    Rect frame_;
    bool visible_ = false;
};

}  // namespace vel
