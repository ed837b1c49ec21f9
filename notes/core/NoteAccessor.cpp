/*
 * Reads and writes a note's fields, with the window's frame held as four separate shorts.
 */
#include "core/NoteAccessor.h"

#include "core/NoteIds.h"

namespace notes {

void NoteAccessor::MakeNote() {
    // A record that is a note already is not written to again.
    if (GetRecordKind() != kNoteKind) {
        SetFieldShort(vel::kKindTag, kNoteKind);
    }
}

vel::Rect NoteAccessor::Frame() const {
    return vel::Rect{GetFieldShort(kFrameTopTag), GetFieldShort(kFrameLeftTag),
                     GetFieldShort(kFrameBottomTag), GetFieldShort(kFrameRightTag)};
}

void NoteAccessor::SetFrame(vel::Rect frame) {
    SetFieldShort(kFrameTopTag, frame.top);
    SetFieldShort(kFrameLeftTag, frame.left);
    SetFieldShort(kFrameBottomTag, frame.bottom);
    SetFieldShort(kFrameRightTag, frame.right);
}

std::optional<int16_t> NoteAccessor::ColourIndex() const {
    // The length test keeps a missing field from passing as colour 0; the range test then turns a
    // stored 3 or -2 into nullopt.
    if (GetFieldLength(kColourTag) != 2) {
        return std::nullopt;
    }
    const int16_t index = GetFieldShort(kColourTag);
    if (index < -1 || index > 2) {
        return std::nullopt;
    }
    return index;
}

void NoteAccessor::SetColourIndex(int16_t index) {
    SetFieldShort(kColourTag, index);
}

}  // namespace notes
