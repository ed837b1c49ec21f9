#pragma once

#include <cstdint>
#include <string_view>

#include "velcore/Export.h"
#include "velcore/Geometry.h"
#include "velcore/HostEvent.h"
#include "velcore/HostRecord.h"
#include "velcore/RecordWatcher.h"

namespace vel {

class HostEditField;
class HostListBox;
class HostPort;

// One line of a HostListBox, usually showing one record. The list owns its lines,
// places them (Frame) and hands them their events; lines derive from this class and
// draw themselves.
class VEL_EXPORT HostListEntry {
public:
    explicit HostListEntry(RecordPtr record = nullptr);
    virtual ~HostListEntry();
    HostListEntry(const HostListEntry&) = delete;
    HostListEntry& operator=(const HostListEntry&) = delete;

    // The list that holds the line; null before it is added and after it is removed.
    HostListBox* List() const { return list_; }
    const RecordPtr& Record() const { return record_; }
    // Changes the record shown; the list watches the new one.
    void SetRecord(RecordPtr record);

    // The line's place in the window, as the list laid it out.
    Rect Frame() const { return frame_; }
    bool IsSelected() const { return selected_; }
    // The list calls it when the selection comes or goes; overrides call the base.
    virtual void SetSelected(bool selected);
    void Invalidate();

    // Draws the line in frame. Draws nothing.
    virtual void Draw(HostPort& port, Rect frame);
    // Which part of the line lies under point (the line's own numbering; 0 none).
    virtual int HitPart(Point point) const;
    // A press on the line; the list has selected it before. Returns whether used.
    virtual bool Press(const HostEvent& event);
    virtual bool DoublePress(const HostEvent& event);
    // A key the list did not use, while the line is selected.
    virtual bool Key(const HostEvent& event);

    // The host's change notice for the line's record. Returns whether the line stays:
    // the default invalidates the line, refreshes it and keeps it while its list
    // still accepts the record (HostListBox::Accepts), and drops it on a deletion.
    virtual bool RecordChanged(RecordChange change);
    // Re-reads what the line shows from its record. Invalidates the line.
    virtual void Refresh();

    // ---- In-place editing ----
    // Opens an edit field over the line (a child pane of the list) with text; the
    // field's Enter, character 30 and Escape call EndEdit(true) and EndEdit(false).
    HostEditField& OpenEditField(Rect frame, std::string_view text);
    HostEditField* EditField() const { return editor_; }
    bool IsEditing() const { return editor_ != nullptr; }
    // Closes the edit field: commit tells EditCommitted with the text first, otherwise
    // EditCancelled. Nothing happens when the line is not being edited.
    void EndEdit(bool commit);

protected:
    // The text of a committed edit; the field is still open. Does nothing.
    virtual void EditCommitted(std::string_view text);
    // After a cancelled edit; the field is closed. Invalidates the line.
    virtual void EditCancelled();

private:
    friend class HostListBox;
    // Closes the edit field without telling anyone (the line is leaving its list).
    void DropEditField();

    HostListBox* list_ = nullptr;
    RecordPtr record_;
    Rect frame_;
    bool selected_ = false;
    HostEditField* editor_ = nullptr;
};

}  // namespace vel
