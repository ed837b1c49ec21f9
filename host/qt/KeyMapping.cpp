/*
 * Translates keys in both directions between Qt and the host. A key press becomes a host event
 * through a table of codes for the special keys and the event's text for the others; a written
 * name becomes a Qt key combination by way of QKeySequence; and a combination gives the text its
 * press would carry. The methods keep no state.
 */
#include "KeyMapping.h"

#include <QString>

namespace vel::qt {
namespace {

struct KeyCode {
    Qt::Key key;
    uint16_t code;
};

// Backtab shares Tab's code and the keypad's Enter shares Return's. ToHost still tells the two
// Enter keys apart by their character, while Backtab differs from Tab only by the modifiers.
constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Backspace, HostEvent::kKeyBackspace},
    {Qt::Key_Tab, HostEvent::kKeyTab},
    {Qt::Key_Backtab, HostEvent::kKeyTab},
    {Qt::Key_Return, HostEvent::kKeyReturn},
    {Qt::Key_Enter, HostEvent::kKeyReturn},
    {Qt::Key_Escape, HostEvent::kKeyEscape},
    {Qt::Key_PageUp, HostEvent::kKeyPageUp},
    {Qt::Key_PageDown, HostEvent::kKeyPageDown},
    {Qt::Key_End, HostEvent::kKeyEnd},
    {Qt::Key_Home, HostEvent::kKeyHome},
    {Qt::Key_Left, HostEvent::kKeyLeft},
    {Qt::Key_Up, HostEvent::kKeyUp},
    {Qt::Key_Right, HostEvent::kKeyRight},
    {Qt::Key_Down, HostEvent::kKeyDown},
    {Qt::Key_Delete, HostEvent::kKeyDelete},
};

// 0 stands for a key outside the table, and ToHost relies on that to fall back on the typed text.
uint16_t CodeOf(int key) {
    for (const KeyCode& entry : kKeyCodes) {
        if (entry.key == key) {
            return entry.code;
        }
    }
    return 0;
}

}  // namespace

// Other modifiers, such as Meta and the keypad flag, are dropped.
uint16_t KeyMapping::Modifiers(Qt::KeyboardModifiers modifiers) {
    uint16_t result = 0;
    if (modifiers & Qt::ShiftModifier) {
        result |= HostEvent::kShift;
    }
    if (modifiers & Qt::ControlModifier) {
        result |= HostEvent::kControl;
    }
    if (modifiers & Qt::AltModifier) {
        result |= HostEvent::kAlt;
    }
    return result;
}

Qt::KeyboardModifiers KeyMapping::QtModifiers(uint16_t modifiers) {
    Qt::KeyboardModifiers result;
    if (modifiers & HostEvent::kShift) {
        result |= Qt::ShiftModifier;
    }
    if (modifiers & HostEvent::kControl) {
        result |= Qt::ControlModifier;
    }
    if (modifiers & HostEvent::kAlt) {
        result |= Qt::AltModifier;
    }
    return result;
}

// Works out a code and a character, either of which may be 0. Left has a code and no character,
// "a" has a character and no code, Return has both. A key with neither, such as F5, gives nullopt.
std::optional<HostEvent> KeyMapping::ToHost(const QKeyEvent& event) {
    const int key = event.key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
        key == Qt::Key_Meta || key == Qt::Key_unknown) {
        return std::nullopt;
    }
    const uint16_t code = CodeOf(key);
    uint32_t character = 0;
    if (key == Qt::Key_Enter) {
        // Enter on the keypad commits an edit in progress.
        character = HostEvent::kCharCommit;
    } else if (key == Qt::Key_Return) {
        character = HostEvent::kCharReturn;
    } else if (key == Qt::Key_Backspace) {
        character = HostEvent::kCharBackspace;
    } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        character = HostEvent::kCharTab;
    } else if (key == Qt::Key_Escape) {
        // Only keys outside the table take their character from the text. Control characters,
        // which Ctrl with a letter can produce, are not printable and leave it 0.
        character = HostEvent::kCharEscape;
    } else if (code == 0) {
        const QString text = event.text();
        if (!text.isEmpty() && text.at(0).isPrint()) {
            character = text.toUcs4().value(0);
        }
    }
    if (code == 0 && character == 0) {
        return std::nullopt;
    }
    return HostEvent::Key(character, code, Modifiers(event.modifiers()));
}

std::optional<QKeyCombination> KeyMapping::Parse(std::string_view name) {
    const QString text = QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // A lone character is that character's key, whatever it is ("+" included).
    if (text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate())) {
        // Parsed here before the replacements below; two UTF-16 units forming a surrogate pair
        // also count as one character.
        const QKeySequence single = QKeySequence(text);
        if (single.count() == 1) {
            return single[0];
        }
    }
    QString canonical = text;
    // The order matters. In Qt's names "Return" is the main key and "Enter" the keypad's, so
    // "Enter" first becomes "Return", and only then does "Keypad+Return" become "Enter".
    // "Keypad+Enter" thus ends as "Enter", and "Control+Enter" as "Ctrl+Return".
    canonical.replace("Control+", "Ctrl+", Qt::CaseInsensitive);
    canonical.replace("Enter", "Return", Qt::CaseSensitive);
    canonical.replace("Keypad+Return", "Enter", Qt::CaseInsensitive);
    // The names on the keys, beside Qt's own short ones.
    canonical.replace("PageUp", "PgUp", Qt::CaseInsensitive);
    canonical.replace("PageDown", "PgDown", Qt::CaseInsensitive);
    const QKeySequence sequence = QKeySequence::fromString(canonical, QKeySequence::PortableText);
    // A name that yields several strokes, as "Ctrl+K, Ctrl+C" does, is refused as well.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
        return std::nullopt;
    }
    return sequence[0];
}

QString KeyMapping::TextOf(QKeyCombination key) {
    const int code = key.key();
    // With Ctrl or Alt held the key is a command and types nothing.
    if (key.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        return {};
    }
    switch (code) {
        case Qt::Key_Return:
            return "\r";
        case Qt::Key_Enter:
            return "\r";
        case Qt::Key_Tab:
            return "\t";
        case Qt::Key_Backspace:
            return "\b";
        case Qt::Key_Escape:
            return QString(QChar(27));
        default:
            break;
    }
    // Below Key_Escape, where Qt's special keys begin, a key's value is its character. Letters are
    // capitals there, so Key_A gives "a", and "A" with Shift.
    if (code >= 0x20 && code < Qt::Key_Escape) {
        const char32_t ucs4 = char32_t(code);
        QString text = QString::fromUcs4(&ucs4, 1);
        return (key.keyboardModifiers() & Qt::ShiftModifier) ? text : text.toLower();
    }
    return {};
}

}  // namespace vel::qt
