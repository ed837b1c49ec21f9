#pragma once

#include <velcore/HostRecord.h>
#include <velcore/HostViewPane.h>

namespace notes {

class NoteWindow;

// The gutter beside a note's first line: it holds the note's record, shows the link
// mark when the note links to something, and is the handle by which the note is
// dragged onto other windows.
class NoteHandle : public vel::HostViewPane {
public:
    static constexpr int kWidth = 14;

    NoteHandle(vel::HostView& view, vel::Rect frame, vel::RecordPtr record);

    const vel::RecordPtr& Record() const { return record_; }

    void Draw(vel::HostPort& port, vel::Rect area) override;
    // Starts dragging the note, with the text as it stands in the editor.
    bool Press(const vel::HostEvent& event) override;
    vel::CursorKind CursorAt(vel::Point point) const override;
    // The note went into another window (a moving drag): it leaves this one.
    void RecordMovedAway(const vel::RecordPtr& record) override;

private:
    NoteWindow& Window() const;
    void DrawGrip(vel::HostPort& port) const;

    vel::RecordPtr record_;
};

}  // namespace notes
