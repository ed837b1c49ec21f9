#pragma once

#include <Qt>

#include <string>

#include "ScriptLine.h"

class QAbstractButton;

namespace vel::qt {

// A line of a script that cannot be done; what it says goes after "FILE:LINE: ".
struct ScriptError {
    std::string message;
};

// Reading the words of script lines. Each throws ScriptError for a word that does
// not read as it must.
[[noreturn]] void Fail(const std::string& message);
std::string Quoted(const std::string& text);
std::string Lower(std::string text);
// A button's text as a user reads it: without its "&" mnemonic.
std::string ButtonText(const QAbstractButton& button);
int Number(const std::string& word, const char* what);
// Fails unless the line has from least to most words after its command.
void Arguments(const ScriptLine& line, size_t least, size_t most, const char* usage);
// The words from index from on as modifiers: shift, ctrl (or control, or copy), alt.
Qt::KeyboardModifiers ModifierWords(const ScriptLine& line, size_t from);

}  // namespace vel::qt
