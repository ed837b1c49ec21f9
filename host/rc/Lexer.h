#pragma once

#include <string_view>
#include <vector>

#include "Token.h"

namespace vel::rc {

// Splits a resource script into tokens. Comments and blank lines leave nothing; each
// line with tokens ends in an end-of-line token, and the last token is the end of
// the file. Raises ScriptError on characters, numbers or strings it cannot read.
class Lexer {
public:
    explicit Lexer(std::string_view source) : source_(source) {}
    std::vector<Token> Tokenize();

private:
    char At(size_t offset = 0) const;
    void EndLine();
    Token ReadNumber();
    Token ReadString();
    char ReadEscape(int startLine);

    std::string_view source_;
    size_t pos_ = 0;
    int line_ = 1;
    std::vector<Token> tokens_;
};

}  // namespace vel::rc
