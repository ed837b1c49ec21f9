#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "velcore/Export.h"
#include "velcore/FrontEnd.h"
#include "velcore/testing/HeadlessPort.h"
#include "velcore/testing/HeadlessPrinter.h"

namespace vel {

// The front end without a toolkit: the default of HostEnvironment, for tests and for
// scripted runs. It keeps what it was told (invalidated areas, beeps, sounds, the
// open text fields, the cursor) and performs user gestures by sending the events a
// desktop front end would send.
//
// Its metrics are fixed so that tests can count pixels: a font of size s has ascent s,
// descent (s + 3) / 4 and no leading; every character (UTF-8 code point) advances
// (3s + 2) / 5 pixels, one more in bold. Size 9 is 12 pixels high with characters 5
// wide; size 14 draws "10" 16 pixels wide.
class VEL_EXPORT HeadlessFrontEnd : public FrontEnd {
public:
    HeadlessFrontEnd() = default;

    // ---- FrontEnd ----
    void ViewShown(HostView& view) override;
    void ViewHidden(HostView& view) override;
    void ViewDestroyed(ViewKey key) override;
    void ViewFrameChanged(HostView& view) override;
    void ViewTitleChanged(HostView& view) override;
    void ViewFrameColourChanged(HostView& view) override;
    void ViewInvalidated(HostView& view, Rect area) override;
    void ViewOrderChanged() override;
    void FocusChanged(HostView& view) override;
    void MenusChanged() override;
    void LaunchPadChanged() override;
    void CursorChanged(CursorKind cursor) override;
    void TextFieldOpened(HostEditField& field) override;
    void TextFieldChanged(HostEditField& field) override;
    void TextFieldClosed(HostEditField& field) override;
    int RunPopupMenu(HostPopupMenu& popup, HostView& view, Point at) override;
    void StartDrag(DragSession& session) override;
    void ClipboardChanged(std::string_view text) override;
    void Beep() override;
    void PlaySound(ResourceBytes wave) override;
    void ShowHelp(const std::string& path) override;
    void RequestRun(uint64_t dueAt) override;
    HostPrinter& Printer() override { return printer_; }
    int16_t ColourLevel() const override { return colourLevel_; }
    HostFont::Metrics MeasureFont(const HostFont& font) const override;
    int16_t MeasureText(const HostFont& font, std::string_view text) const override;

    // ---- Settings ----
    void SetColourLevel(int16_t level) { colourLevel_ = level; }
    // The items the next popup menus choose, in order; an empty queue chooses none.
    void QueuePopupChoice(int position) { popupChoices_.push_back(position); }

    // ---- Gestures (through HostDesktop::Deliver; false when nothing used them) ----
    bool Press(ViewKey view, Point at, uint16_t modifiers = 0, int16_t clicks = 1);
    bool Release(ViewKey view, Point at, uint16_t modifiers = 0);
    bool Move(ViewKey view, Point at, uint16_t modifiers = 0);
    bool Click(ViewKey view, Point at, uint16_t modifiers = 0);
    bool DoubleClick(ViewKey view, Point at, uint16_t modifiers = 0);
    bool PressKey(ViewKey view, uint16_t keyCode, uint32_t character = 0, uint16_t modifiers = 0);
    // One key event per character (UTF-8); Enter as "\r".
    bool Type(ViewKey view, std::string_view text);
    // The drag in progress over a window, then its drop (with the copy modifier for a
    // copying drag) or its cancellation. Drop returns whether the window took it.
    void DragTo(ViewKey view, Point at, uint16_t modifiers = 0);
    bool Drop(ViewKey view, Point at, uint16_t modifiers = 0);
    void CancelDrag();
    bool DragStarted() const { return dragStarted_ > 0; }

    // ---- What a user would see ----
    // Paints the whole window into port (cleared first, at this front end's colour
    // level); false when the window has gone.
    bool Render(ViewKey view, HeadlessPort& port);
    // The texts the window draws, one per line, in drawing order.
    std::string VisibleText(ViewKey view);

    // ---- What it was told ----
    HeadlessPrinter& Printing() { return printer_; }
    int Beeps() const { return beeps_; }
    // The sizes of the sounds played, in order.
    const std::vector<size_t>& SoundsPlayed() const { return sounds_; }
    // The help pages shown, in order.
    const std::vector<std::string>& HelpShown() const { return help_; }
    CursorKind Cursor() const { return cursor_; }
    const std::string& DesktopClipboard() const { return clipboard_; }
    // The union of the areas invalidated since the last Render of the window.
    Rect Invalidated(ViewKey view) const;
    // The text fields open now, in the order they opened.
    const std::vector<HostEditField*>& OpenTextFields() const { return fields_; }
    uint64_t RequestedRun() const { return requestedRun_; }
    bool RunRequested() const { return runRequested_; }
    void ClearRunRequest() { runRequested_ = false; }

private:
    int16_t colourLevel_ = 24;
    HeadlessPrinter printer_;
    std::deque<int> popupChoices_;
    int dragStarted_ = 0;
    ViewKey dragOver_ = 0;
    int beeps_ = 0;
    std::vector<size_t> sounds_;
    std::vector<std::string> help_;
    CursorKind cursor_ = CursorKind::kArrow;
    std::string clipboard_;
    std::map<ViewKey, Rect> invalid_;
    std::vector<HostEditField*> fields_;
    uint64_t requestedRun_ = 0;
    bool runRequested_ = false;
};

}  // namespace vel
