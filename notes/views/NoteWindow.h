#pragma once

#include <cstdint>

#include <velcore/Colour.h>
#include <velcore/HostFont.h>
#include <velcore/HostRecord.h>
#include <velcore/HostView.h>

#include "views/NoteHandle.h"
#include "views/NoteScheme.h"

namespace vel {
class DragSession;
class HostTextEditor;
}  // namespace vel

namespace notes {

class NotesDocument;

// The window of one note: a coloured strip along the top (a click there moves on to
// the next colour), a gutter with the drag handle and the link mark, and the note's
// text in an editor. The note is saved into its record when the window goes; the
// close box deletes it, after asking when it has text.
class NoteWindow : public vel::HostView {
public:
    static constexpr int kStripHeight = 16;
    // The editor's left edge, and how much narrower than the window it is.
    static constexpr int kEditorLeft = NoteHandle::kWidth;
    static constexpr int kEditorInset = 26;
    static constexpr int kMinimumSize = 80;

    // A window on record, or on a new note when record is null. The note is in the
    // file once the window has been built.
    NoteWindow(NotesDocument& document, vel::RecordPtr record);
    // Saves the note, or deletes it when it has no text.
    ~NoteWindow() override;

    NotesDocument& Notes() const;
    // The note's record; null once the note has been deleted or moved away.
    vel::RecordPtr Note() const;
    bool HasNote() const { return Note() != nullptr; }
    vel::RecordId NoteId() const;
    vel::HostTextEditor& Editor() const { return *editor_; }
    NoteHandle* Handle() const { return handle_; }

    int16_t ColourIndex() const { return colourIndex_; }
    const NoteScheme& Scheme() const { return scheme_; }
    // Shows the colour of index (-1 plain, 0 to 2) at the display's colour level.
    void ApplyScheme(int16_t index);
    // The next colour: 0, 1, 2, 0, ... (from plain, 0).
    void NextColour();
    int16_t RowHeight() const { return rowHeight_; }
    bool HighlightShown() const { return highlightShown_ != 0; }

    // The editor's text, frame and colour into the record, committed.
    void SaveNote();
    // The note moved into another window: it is gone from the file, and the window
    // closes once the current event has been handled.
    void NoteMovedAway();

    // "Note: " and the first line, for the Window menu.
    std::string WindowName(bool fileForm) const override;
    int16_t MinimumWidth() const override { return kMinimumSize; }
    int16_t MinimumHeight() const override { return kMinimumSize; }
    void Activated() override;
    void Deactivated() override;
    // The close box deletes the note: after "Confirm Delete" when it has text, unless
    // the user said not to ask again.
    bool QueryClose() override;
    void LookChanged() override;

protected:
    bool HandleEvent(const vel::HostEvent& event) override;
    // Drags of records from anywhere: the window is the drop target.
    bool UnhandledEvent(const vel::HostEvent& event) override;
    void Draw(vel::HostPort& port, vel::Rect area) override;
    void DrawOver(vel::HostPort& port, vel::Rect area) override;
    void Resized() override;

private:
    void LoadNote(vel::RecordPtr record);
    // Whether the editor, the frame or the colour differ from what the record holds.
    bool NoteChanged() const;
    // Saves a changed note, telling the user when that fails.
    void SaveIfChanged();
    vel::Rect EditorFrame() const;
    vel::Rect HandleFrame() const;
    // The body: everything below the strip.
    vel::Rect BodyRect() const;
    bool Accepts(const vel::DragSession* drag) const;
    bool TakeDrop(vel::DragSession& drag);
    void ShowHighlight(bool shown);
    void DropHandle();
    void FollowNoteLink();
    void BindFollowLink();
    void UnbindFollowLink();
    // Runs the confirmation; true for "Yes".
    bool ConfirmDelete() const;

    NoteHandle* handle_ = nullptr;
    int16_t highlightShown_ = 0;
    int16_t rowHeight_ = 0;
    vel::HostTextEditor* editor_ = nullptr;
    int16_t colourIndex_ = 0;
    NoteScheme scheme_;
    vel::HostFont font_;
};

}  // namespace notes
