/*
 * Breaks text into lines by a measuring function. The text is split into paragraphs at its line
 * ends, then each paragraph is filled word by word, and a word too wide for a line is cut between
 * characters. The font overload only supplies a measure.
 */
#include "views/TextWrap.h"

#include "views/Utf8Text.h"

namespace vel::views {
namespace {

// The pieces are views into text. A line end at the very end adds an empty last piece, and empty
// text gives one empty piece.
std::vector<std::string_view> Paragraphs(std::string_view text) {
    std::vector<std::string_view> paragraphs;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            continue;
        }
        paragraphs.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    paragraphs.push_back(text.substr(start));
    return paragraphs;
}

// The longest prefix of word (whole characters, at least one) that fits width.
size_t FittingPrefix(const TextMeasure& measure, std::string_view word, int width) {
    // The first character is taken even if it is too wide, so the cutting loop in WrapParagraph
    // always moves on.
    size_t fit = NextCharStart(word, 0);
    for (size_t end = fit; end < word.size();) {
        const size_t next = NextCharStart(word, end);
        if (measure(word.substr(0, next)) > width) {
            break;
        }
        fit = end = next;
    }
    return fit;
}

void WrapParagraph(const TextMeasure& measure, std::string_view paragraph, int width,
                   std::vector<std::string>& lines) {
    std::string line;
    size_t pos = 0;
    while (pos < paragraph.size()) {
        const size_t blank = paragraph.find(' ', pos);
        const size_t end = blank == std::string_view::npos ? paragraph.size() : blank;
        std::string_view word = paragraph.substr(pos, end - pos);
        // Steps over one blank. A second blank yields an empty word, which keeps the extra space
        // inside a line but vanishes at its start.
        pos = end == paragraph.size() ? end : end + 1;
        const std::string candidate =
            line.empty() ? std::string(word) : line + " " + std::string(word);
        if (measure(candidate) <= width) {
            line = candidate;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
        }
        while (!word.empty() && measure(word) > width) {
            const size_t fit = FittingPrefix(measure, word, width);
            lines.emplace_back(word.substr(0, fit));
            word.remove_prefix(fit);
        }
        // The rest of a cut word starts the next line, and later words may join it.
        line = word;
    }
    // Added even when empty, so a blank paragraph keeps its line.
    lines.push_back(line);
}

}  // namespace

std::vector<std::string> WrapLines(const TextMeasure& measure, std::string_view text, int width) {
    std::vector<std::string> lines;
    for (std::string_view paragraph : Paragraphs(text)) {
        WrapParagraph(measure, paragraph, width, lines);
    }
    return lines;
}

std::vector<std::string> WrapLines(const HostFont& font, std::string_view text, int width) {
    return WrapLines([&font](std::string_view part) { return int(TextWidth(font, part)); }, text,
                     width);
}

}  // namespace vel::views
