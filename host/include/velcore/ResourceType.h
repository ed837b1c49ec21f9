#pragma once

#include <cstdint>

#include "velcore/KindCode.h"

namespace vel {

// Resource types of a module. Four-character types are packed like kind codes;
// numbered types keep their number.
using ResourceType = uint32_t;

inline constexpr ResourceType kWindowResource = MakeKindCode("WIND");   // window template
inline constexpr ResourceType kLayoutResource = MakeKindCode("LAOT");   // layout
inline constexpr ResourceType kPopupResource = 4001;                    // popup-menu record
inline constexpr ResourceType kPictureResource = MakeKindCode("XPCT");  // picture slice
inline constexpr ResourceType kSoundResource = MakeKindCode("XSND");    // RIFF WAVE, named
inline constexpr ResourceType kMenuResource = MakeKindCode("MENU");
inline constexpr ResourceType kStringResource = MakeKindCode("STR ");   // one string per id
inline constexpr ResourceType kBitmapResource = MakeKindCode("BMAP");   // PNG image
inline constexpr ResourceType kIconResource = MakeKindCode("ICON");     // PNG image
// A bitmap drawn again at twice its resolution, for desktops scaled by two: the same
// id as its bitmap, and slices cut from it at twice their coordinates.
inline constexpr ResourceType kBitmap2xResource = MakeKindCode("BM2X");
inline constexpr ResourceType kDialogResource = MakeKindCode("DLOG");   // dialog template

}  // namespace vel
