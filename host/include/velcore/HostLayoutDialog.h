#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velcore/Export.h"
#include "velcore/Geometry.h"
#include "velcore/HostEvent.h"
#include "velcore/LayoutPage.h"
#include "velcore/ResourceModule.h"
#include "velcore/WindowTemplate.h"

namespace vel {

class HostPort;
class HostTimer;

// A modal dialog built from a window template and a layout: the print dialogs. The
// controls are the layout page's (numbered as the layout says, a radio group being
// one item); the plug-in derives from it, handles the controls' changes, and draws
// the items it draws itself (frames with flag A 0, or any item it chooses). The
// front end shows the controls natively and feeds the user's actions in (Press,
// Choose, Type, PressAt); the scripted dialogs do the same from their queue.
//
// Item rectangles are the layout's, in the dialog's own pixels.
class VEL_EXPORT HostLayoutDialog {
public:
    // Raises kErrNoResource or kErrBadResource for a template or layout that is
    // missing or does not parse.
    HostLayoutDialog(const ResourceModule* module, uint16_t windowId, uint16_t layoutId);
    virtual ~HostLayoutDialog();
    HostLayoutDialog(const HostLayoutDialog&) = delete;
    HostLayoutDialog& operator=(const HostLayoutDialog&) = delete;

    const ResourceModule* Module() const { return module_; }
    const WindowTemplate& Template() const { return template_; }
    const std::string& Title() const { return title_; }
    void SetTitle(std::string_view title) { title_ = title; }
    HostLayoutPage& Page() { return page_; }
    // Raises kErrBadArgument for a number the layout does not have.
    HostControl& Control(int number);
    int ControlCount() const { return page_.ControlCount(); }
    Rect ItemRect(int number) const;

    void EnableControl(int number, bool enabled);
    bool IsControlEnabled(int number) const;
    // The items of a popup control (from its popup record's menu), from 1.
    std::vector<std::string> PopupItems(int number) const;
    void EnablePopupItem(int number, int position, bool enabled);
    bool IsPopupItemEnabled(int number, int position) const;

    // Button `button` (from 1) of radio group `number`; a disabled one takes no press.
    void EnableRadioButton(int number, int button, bool enabled);
    bool IsRadioButtonEnabled(int number, int button) const;

    // The edit field with the focus; 0 when none.
    int Focus() const { return focus_; }
    void SetFocus(int number);

    // Invalidates an item (0: the whole dialog), for the front end to repaint: it
    // hears of it through onInvalidate while it runs the dialog.
    void Invalidate(int number = 0);
    std::function<void(int number)> onInvalidate;

    // Runs the dialog modally (Opened first) and returns the result of EndDialog.
    int16_t Run();
    void EndDialog(int16_t result);
    bool IsEnded() const { return ended_; }
    int16_t Result() const { return result_; }

    // ---- The user's actions ----
    // A push button, check box (toggled), picture button, or button `button` of a
    // radio group. Disabled controls do nothing.
    void Press(int number, int button = 0);
    // Holding a picture button repeats its press while held (as HostPictureButton);
    // Release ends it.
    void Hold(int number);
    void Release();
    int RepeatCount() const { return repeatCount_; }
    // A popup's item, or a list's entry, from 1; a disabled item is refused.
    void Choose(int number, int position);
    // The whole new text of an edit field, which takes the focus.
    void Type(int number, std::string_view text);
    // A press (or a move, a release) in an item the plug-in draws.
    void PressAt(const HostEvent& event);
    // Paints the items the plug-in draws (DrawItem) on port.
    void Paint(HostPort& port);

protected:
    // Before the dialog shows. Does nothing.
    virtual void Opened();
    // A push or picture button was pressed. The default ends the dialog with the
    // item's number.
    virtual void ControlPressed(int number);
    // A check box, radio group, popup or edit field changed. Does nothing.
    virtual void ControlChanged(int number);
    // The focus moved between edit fields (0 for none). Does nothing.
    virtual void FocusChanged(int from, int to);
    // Draws an item the plug-in draws. Does nothing.
    virtual void DrawItem(HostPort& port, int number, Rect rect);
    // A press in the dialog outside the native controls; true when used.
    virtual bool ItemEvent(const HostEvent& event);

private:
    struct PopupState {
        std::vector<std::string> items;
        std::vector<bool> enabled;
    };

    const ResourceModule* module_;
    WindowTemplate template_;
    std::string title_;
    HostLayoutPage page_;
    std::vector<bool> enabled_;
    std::vector<PopupState> popups_;
    // The radio buttons disabled, by group and button.
    std::vector<std::pair<int, int>> disabledButtons_;
    int focus_ = 0;
    bool ended_ = false;
    int16_t result_ = 0;
    int held_ = 0;
    int repeatCount_ = 0;
    std::unique_ptr<HostTimer> repeat_;
};

}  // namespace vel
