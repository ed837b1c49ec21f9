#pragma once

#include <QKeyEvent>
#include <QKeySequence>

#include <optional>
#include <string_view>

#include <velcore/HostEvent.h>

namespace vel::qt {

// Between Qt's keys and the host's key events: the key codes the plug-ins test, the
// characters typed, and the modifiers.
class KeyMapping {
public:
    static uint16_t Modifiers(Qt::KeyboardModifiers modifiers);
    static Qt::KeyboardModifiers QtModifiers(uint16_t modifiers);
    // The host's key event for a Qt key press; nullopt for a key the host has no use
    // for (a modifier alone).
    static std::optional<HostEvent> ToHost(const QKeyEvent& event);
    // A key as scripts and menus name it ("Return", "Ctrl+E", "Shift+Tab", "a");
    // nullopt when the name is not a key.
    static std::optional<QKeyCombination> Parse(std::string_view name);
    // The text a key types, "" for keys that type nothing.
    static QString TextOf(QKeyCombination key);
};

}  // namespace vel::qt
