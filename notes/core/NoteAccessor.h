#pragma once

#include <optional>

#include <velcore/Geometry.h>
#include <velcore/RecordAccessor.h>

namespace notes {

// The fields of a note: its text, the frame of its window and its colour.
class NoteAccessor : public vel::RecordAccessor {
public:
    using vel::RecordAccessor::RecordAccessor;

    // Gives a record of another kind the note's kind.
    void MakeNote();

    // The stored frame; all zero when none was stored. A frame whose left equals its
    // right is no frame to restore.
    vel::Rect Frame() const;
    void SetFrame(vel::Rect frame);
    static bool IsUsableFrame(vel::Rect frame) { return frame.left != frame.right; }

    // -1 (plain) or 0 to 2; nullopt when the note has no colour field or one that
    // holds another value.
    std::optional<int16_t> ColourIndex() const;
    void SetColourIndex(int16_t index);
};

}  // namespace notes
