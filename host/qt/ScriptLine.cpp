/*
 * Splits a script line into words in one pass over the text; each turn of the loop skips a blank,
 * stops at a comment or reads one word.
 */
#include "ScriptLine.h"

namespace vel::qt {

std::optional<ScriptLine> ScriptLine::Parse(int number, const std::string& text,
                                            std::string& error) {
    ScriptLine line;
    line.number = number;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c == '#') {
            break;
        }
        std::string word;
        // Quotes count only at the start of a word: a"b stays one word with its quote, and a#b is
        // no comment.
        if (c != '"') {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' &&
                   text[i] != '\n') {
                word += text[i++];
            }
            line.words.push_back(std::move(word));
            continue;
        }
        ++i;
        bool closed = false;
        while (i < text.size()) {
            const char q = text[i++];
            if (q == '"') {
                closed = true;
                break;
            }
            if (q != '\\') {
                word += q;
                continue;
            }
            if (i >= text.size() || (text[i] != '"' && text[i] != '\\')) {
                error = "bad escape in quotes (only \\\" and \\\\ are known)";
                return std::nullopt;
            }
            word += text[i++];
        }
        if (!closed) {
            error = "unterminated quote";
            return std::nullopt;
        }
        // Pushed even when empty, so "" gives an empty argument. Text right after the closing
        // quote starts a new word.
        line.words.push_back(std::move(word));
    }
    return line;
}

}  // namespace vel::qt
