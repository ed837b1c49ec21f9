#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Token.h"

namespace vel::rc {

// Walks the tokens of a script for the statement compilers. Every Expect-like
// read raises ScriptError naming what was expected and what stood there; `what`
// says what the value is for ("the window's top edge").
class ScriptReader {
public:
    explicit ScriptReader(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    const Token& Peek() const { return tokens_[pos_]; }
    int Line() const { return Peek().line; }
    bool AtEndOfFile() const { return Peek().kind == Token::Kind::kEndOfFile; }
    bool AtLineEnd() const;
    bool IsWord(std::string_view word) const;
    bool IsString() const { return Peek().kind == Token::Kind::kString; }
    bool IsNumber() const { return Peek().kind == Token::Kind::kNumber; }

    // Consumes the word when it stands next.
    bool AcceptWord(std::string_view word);
    void ExpectWord(std::string_view word, std::string_view what);
    std::string Word(std::string_view what);

    int64_t Number(std::string_view what, int64_t min, int64_t max);
    uint16_t Word16(std::string_view what) { return uint16_t(Number(what, 0, 65535)); }
    int16_t Signed16(std::string_view what) { return int16_t(Number(what, -32768, 32767)); }
    uint8_t Byte(std::string_view what) { return uint8_t(Number(what, 0, 255)); }
    // A resource number; 65535 is kept for named resources.
    uint16_t ResourceId(std::string_view what) { return uint16_t(Number(what, 0, 65534)); }

    // A text: one string, or several adjacent strings joined.
    std::string Text(std::string_view what);
    // A text that is stored NUL-terminated, so it may hold no NUL of its own.
    std::string PlainText(std::string_view what);
    // A name: exactly one string, not empty and without NUL.
    std::string Name(std::string_view what);

    // The symbolic name that may stand first in a statement or an item: a word there,
    // or empty when none stands.
    std::string OptionalName();

    // The statement ends here.
    void EndLine();
    // A `{` that ends the line.
    void OpenBlock();
    // At the start of a line inside a block opened on openedLine: true (and consumed)
    // when the line is the closing `}`.
    bool CloseBlock(int openedLine);

    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void Expected(std::string_view what) const;

private:
    const Token& Next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    std::string Describe(const Token& token) const;

    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

}  // namespace vel::rc
