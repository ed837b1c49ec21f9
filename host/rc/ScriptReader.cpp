/*
 * Checks and consumes a script's tokens one by one for the statement compilers, and turns a
 * mismatch into a ScriptError. Most reads test the token under the cursor and step past it only
 * when it fits, because Fail takes its line from the current token. Line ends are tokens too, so a
 * statement's reads cannot run on into the next line, and EndLine has to consume the line end
 * before another statement is read.
 */
#include "ScriptReader.h"

#include "ScriptError.h"

namespace vel::rc {

// The end of the file counts as a line end, so the last line of a script needs no newline.
bool ScriptReader::AtLineEnd() const {
    return Peek().kind == Token::Kind::kEndOfLine || AtEndOfFile();
}

bool ScriptReader::IsWord(std::string_view word) const {
    return Peek().kind == Token::Kind::kWord && Peek().text == word;
}

bool ScriptReader::AcceptWord(std::string_view word) {
    if (!IsWord(word)) {
        return false;
    }
    Next();
    return true;
}

void ScriptReader::ExpectWord(std::string_view word, std::string_view what) {
    if (!AcceptWord(word)) {
        Expected(std::string("'") + std::string(word) + "' " + std::string(what));
    }
}

std::string ScriptReader::Word(std::string_view what) {
    if (Peek().kind != Token::Kind::kWord) {
        Expected(what);
    }
    return Next().text;
}

int64_t ScriptReader::Number(std::string_view what, int64_t min, int64_t max) {
    if (!IsNumber()) {
        Expected(std::string(what) + " (a number)");
    }
    // The range is checked while the number is still the current token, so that Fail reports the
    // number's own line.
    const int64_t value = Peek().number;
    if (value < min || value > max) {
        Fail(std::string(what) + " must be from " + std::to_string(min) + " to " +
             std::to_string(max) + ", not " + std::to_string(value));
    }
    Next();
    return value;
}

std::string ScriptReader::Text(std::string_view what) {
    if (!IsString()) {
        Expected(std::string(what) + " (a string)");
    }
    // Adjacent strings are joined without a separator: "ab" "cd" gives abcd. A line end is a
    // token, so the loop stops there.
    std::string text;
    while (IsString()) {
        text += Next().text;
    }
    return text;
}

std::string ScriptReader::PlainText(std::string_view what) {
    // Taken before Text moves the cursor on, so that the error points at the first string and not
    // at whatever follows the text.
    const int line = Line();
    std::string text = Text(what);
    if (text.find('\0') != std::string::npos) {
        throw ScriptError(line, std::string(what) + " cannot hold a NUL (\\0)");
    }
    return text;
}

std::string ScriptReader::Name(std::string_view what) {
    if (!IsString()) {
        Expected(std::string(what) + " (a string)");
    }
    const std::string& name = Peek().text;
    if (name.empty() || name.find('\0') != std::string::npos) {
        Fail(std::string(what) + " must be a name without NUL");
    }
    return Next().text;
}

// Takes whatever word stands next, even one that is a keyword elsewhere, so a caller must ask for
// the name before it looks for keywords of its own.
std::string ScriptReader::OptionalName() {
    return Peek().kind == Token::Kind::kWord ? Next().text : std::string();
}

void ScriptReader::EndLine() {
    if (AtEndOfFile()) {
        return;
    }
    if (Peek().kind != Token::Kind::kEndOfLine) {
        Fail("unexpected " + Describe(Peek()) + " at the end of the statement");
    }
    Next();
}

void ScriptReader::OpenBlock() {
    if (Peek().kind != Token::Kind::kOpenBrace) {
        Expected("'{'");
    }
    Next();
    if (Peek().kind != Token::Kind::kEndOfLine) {
        Fail("'{' must end its line");
    }
    Next();
}

bool ScriptReader::CloseBlock(int openedLine) {
    // Blamed on the opening line, because the end of the file would not show which block was left
    // open.
    if (AtEndOfFile()) {
        throw ScriptError(openedLine, "the block opened here is not closed");
    }
    if (Peek().kind != Token::Kind::kCloseBrace) {
        return false;
    }
    Next();
    // Only a line end or the end of the file may follow the brace.
    if (!AtLineEnd()) {
        Fail("'}' must stand on a line of its own");
    }
    EndLine();
    return true;
}

void ScriptReader::Fail(const std::string& message) const {
    throw ScriptError(Line(), message);
}

void ScriptReader::Expected(std::string_view what) const {
    Fail("expected " + std::string(what) + ", found " + Describe(Peek()));
}

std::string ScriptReader::Describe(const Token& token) const {
    switch (token.kind) {
        case Token::Kind::kWord:
            return "'" + token.text + "'";
        case Token::Kind::kNumber:
            return "the number " + std::to_string(token.number);
        case Token::Kind::kString:
            return "a string";
        case Token::Kind::kOpenBrace:
            return "'{'";
        case Token::Kind::kCloseBrace:
            return "'}'";
        case Token::Kind::kEndOfLine:
            return "the end of the line";
        case Token::Kind::kEndOfFile:
            return "the end of the file";
    }
    return "something else";
}

}  // namespace vel::rc
