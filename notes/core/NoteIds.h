#pragma once

#include <cstdint>

#include <velcore/RecordData.h>

namespace notes {

// The one window template, which is also the id of every note window.
inline constexpr uint16_t kNoteWindow = 2000;

// The record kind of a note.
inline constexpr int16_t kNoteKind = 4000;

// Note fields (group 40): the window's frame as GetWindowFrame reports it (top, left,
// bottom, right), then the colour.
inline constexpr vel::FieldTag kFrameTopTag = 0x0028;
inline constexpr vel::FieldTag kFrameLeftTag = 0x0128;
inline constexpr vel::FieldTag kFrameBottomTag = 0x0228;
inline constexpr vel::FieldTag kFrameRightTag = 0x0328;
inline constexpr vel::FieldTag kColourTag = 0x0428;

// Strings.
inline constexpr int kStringNotesFile = 5001;
inline constexpr int kStringShowAll = 5002;
inline constexpr int kStringHideAll = 5003;
inline constexpr int kStringNotesUnavailable = 5004;

// The launch button's pictures: up, down, disabled.
inline constexpr uint16_t kButtonUp = 4100;
inline constexpr uint16_t kButtonDown = 4102;
inline constexpr uint16_t kButtonDisabled = 4104;

// Items of the host's menus that the notes serve.
inline constexpr int kNewNoteItem = 4;      // File menu
inline constexpr int kToggleNotesItem = 2;  // Window menu
inline constexpr int kFollowLinkItem = 11;  // Edit menu

// The close confirmation and its check box.
inline constexpr const char* kConfirmDialog = "CONFIRMCLOSE";
inline constexpr uint16_t kDoNotAskBox = 101;

// Posted to the application to close the window of a note that moved into another
// window; the data is the window's key.
inline constexpr int16_t kCloseMovedNote = 4001;

}  // namespace notes
