#pragma once

#include <string>

namespace vel::views {

// Texts of the host's own prompts, from the host's string table.
std::string HostText(int id);

// The ids.
inline constexpr int kTextPasswordPrompt = 6401;
inline constexpr int kTextPasswordWrong = 6402;
inline constexpr int kTextPasswordOld = 6403;
inline constexpr int kTextPasswordNew = 6404;
inline constexpr int kTextPasswordAgain = 6405;
inline constexpr int kTextPasswordsDiffer = 6406;
inline constexpr int kTextPasswordCaption = 6407;
inline constexpr int kTextPasswordNotStored = 6408;
inline constexpr int kTextNoPassword = 6409;
inline constexpr int kTextLinkMissing = 6420;
inline constexpr int kTextLinkCaption = 6421;

}  // namespace vel::views
