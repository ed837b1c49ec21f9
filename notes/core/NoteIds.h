#pragma once

#include <cstdint>

#include <velcore/RecordData.h>

// The ids of the notes' resources, as notes.rc names them: the window template (also
// the id of every note window), strings, the launch button's pictures (up, down,
// disabled) and the close confirmation with its check box. The host's menu items that
// the notes serve are in velcore/HostResources.h.
#include "NotesResources.h"

namespace notes {

// The record kind of a note.
inline constexpr int16_t kNoteKind = 4000;

// Note fields (group 40): the window's frame as GetWindowFrame reports it (top, left,
// bottom, right), then the colour.
inline constexpr vel::FieldTag kFrameTopTag = 0x0028;
inline constexpr vel::FieldTag kFrameLeftTag = 0x0128;
inline constexpr vel::FieldTag kFrameBottomTag = 0x0228;
inline constexpr vel::FieldTag kFrameRightTag = 0x0328;
inline constexpr vel::FieldTag kColourTag = 0x0428;

// Posted to the application to close the window of a note that moved into another
// window; the data is the window's key.
inline constexpr int16_t kCloseMovedNote = 4001;

}  // namespace notes
