/*
 * Reads and checks the single words of script lines, throwing ScriptError through Fail so that the
 * first bad word ends the line.
 */
#include "ScriptWords.h"

#include <QAbstractButton>
#include <QRegularExpression>

#include <cctype>
#include <stdexcept>

namespace vel::qt {

void Fail(const std::string& message) {
    throw ScriptError{message};
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Lower(std::string text) {
    for (char& c : text) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string ButtonText(const QAbstractButton& button) {
    QString text = button.text();
    // Drops each "&" that is not followed by another: "&Save" becomes "Save", and "A && B" becomes
    // "A & B".
    text.remove(QRegularExpression("&(?!&)"));
    return text.toStdString();
}

int Number(const std::string& word, const char* what) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The whole word must be used up: "12px" stops after 2 of 4 characters and fails. Empty words
    // and values too large for an int make stoi throw and end here too.
    if (used == 0 || used != word.size()) {
        Fail(std::string(what) + " must be a number, not " + Quoted(word));
    }
    return value;
}

void Arguments(const ScriptLine& line, size_t least, size_t most, const char* usage) {
    if (line.ArgCount() < least || line.ArgCount() > most) {
        Fail(std::string("expected: ") + usage);
    }
}

// Gives no modifiers when from is past the last word, so callers can pass optional words on
// without counting them.
Qt::KeyboardModifiers ModifierWords(const ScriptLine& line, size_t from) {
    Qt::KeyboardModifiers modifiers;
    for (size_t i = from; i < line.ArgCount(); ++i) {
        const std::string word = Lower(line.Arg(i));
        if (word == "shift") {
            modifiers |= Qt::ShiftModifier;
        } else if (word == "ctrl" || word == "control" || word == "copy") {
            // The copy modifier is Ctrl on this desktop.
            modifiers |= Qt::ControlModifier;
        } else if (word == "alt") {
            modifiers |= Qt::AltModifier;
        } else {
            Fail("unknown modifier " + Quoted(line.Arg(i)) + " (shift, ctrl, alt or copy)");
        }
    }
    return modifiers;
}

}  // namespace vel::qt
