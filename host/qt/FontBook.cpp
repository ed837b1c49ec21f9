/*
 * Turns the host's font descriptions into QFonts and measures text with them. Screen fonts and
 * both measuring methods go through the same Font overload, so measured widths match what is drawn
 * with that font; the overload with a dpi starts from the screen font and replaces its size and
 * hinting.
 */
#include "FontBook.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>

namespace vel::qt {
namespace {

constexpr const char* kFontFolders[] = {"/usr/share/fonts/truetype/liberation2",
                                        "/usr/share/fonts/truetype/liberation"};

}  // namespace

void FontBook::RegisterFonts() {
    // One family found is enough to skip the loading of all the files.
    if (QFontDatabase::hasFamily("Liberation Sans")) {
        return;
    }
    for (const char* folder : kFontFolders) {
        const QDir dir(folder);
        // A folder that does not exist yields an empty list, so nothing is added for it.
        for (const QString& file : dir.entryList({"Liberation*.ttf"}, QDir::Files)) {
            QFontDatabase::addApplicationFont(dir.filePath(file));
        }
    }
}

// Adding 36, half of 72, rounds to the nearest pixel: 10 points give 996 / 72 = 13, 11 points give
// 1092 / 72 = 15. The result is at least 1, as Qt refuses a pixel size of 0.
int FontBook::PixelSize(int points) {
    return std::max(1, (points * 96 + 36) / 72);
}

QFont FontBook::Font(const HostFont& font) {
    QFont qfont(QString::fromStdString(font.FamilyName()));
    qfont.setPixelSize(PixelSize(font.size));
    qfont.setBold(font.IsBold());
    qfont.setItalic(font.IsItalic());
    qfont.setUnderline((font.style & HostFont::kUnderline) != 0);
    // Integer advances, so that widths add up the way the views count pixels.
    qfont.setHintingPreference(QFont::PreferFullHinting);
    qfont.setStyleStrategy(QFont::PreferAntialias);
    return qfont;
}

QFont FontBook::Font(const HostFont& font, int dpi) {
    QFont qfont = Font(font);
    // 10 points at 300 dpi are 3036 / 72 = 42 pixels.
    qfont.setPixelSize(std::max(1, (font.size * dpi + 36) / 72));
    // Printed text is laid out as it measures at the device's size, not hinted.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    return qfont;
}

HostFont::Metrics FontBook::Measure(const HostFont& font) {
    const QFontMetrics metrics(Font(font));
    HostFont::Metrics result;
    result.ascent = int16_t(metrics.ascent());
    result.descent = int16_t(metrics.descent());
    // Some fonts report a negative leading; it counts as none.
    result.leading = int16_t(std::max(0, metrics.leading()));
    return result;
}

int16_t FontBook::TextWidth(const HostFont& font, std::string_view text) {
    const QFontMetrics metrics(Font(font));
    return int16_t(
        metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size()))));
}

}  // namespace vel::qt
