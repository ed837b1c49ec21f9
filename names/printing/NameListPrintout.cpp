#include "printing/NameListPrintout.h"

#include <algorithm>

#include <velcore/Colour.h>
#include <velcore/HostPort.h>
#include <velcore/RecordAccessor.h>
#include <velcore/RectMath.h>

#include "core/NameIds.h"

namespace names {
namespace {

constexpr int kBodyPoints = 8;
constexpr int kHeaderPoints = 18;
constexpr int kInset = 6;
// A column's text starts this far right of its left edge.
constexpr int kColumnInset = 5;
// A row is a body line and this many points, so that its rule clears the text.
constexpr int kRowGap = 3;

struct PrintColumn {
    int field = 0;
    int left = 0;   // device pixels
    int right = 0;
};

}  // namespace

NameListPrintout::NameListPrintout(CardStore* store, const vel::ResourceModule* module)
    : NamesPrintout(NamesLayout::kNameList, store, module) {}

NameListPrintout::~NameListPrintout() = default;

void NameListPrintout::PrintPage(vel::HostPort& port) {
    BeginPage(port);
    const vel::Rect page = ToDevice(vel::MakeRect(0, 0, PageWidth(), PageHeight()));
    const vel::Rect text = vel::InsetRect(page, X(kInset), 0);
    const vel::HostFont body = PrintFont(kBodyPoints);
    const vel::HostFont headings = PrintFont(kBodyPoints * 125 / 100, kStyleBold);
    const int headerHeight = port.MeasureFont(PrintFont(kHeaderPoints, kStyleBold)).Height();
    const int headingHeight = port.MeasureFont(headings).Height();
    const int row = std::max<int>(1, port.MeasureFont(body).Height() + Y(kRowGap));

    // The list window's shown columns, those that end within the page.
    std::vector<PrintColumn> columns;
    const ColumnSettings& settings = Options().columns;
    const int shown = std::min<int>(settings.VisibleCount(), int(ColumnSettings::kCount));
    int left = 0;
    for (int i = 0; i < shown; ++i) {
        // The columns stand side by side from the left as in the list window, each
        // as wide as there (in points here).
        const ColumnSettings::Column& column = settings.At(size_t(i));
        PrintColumn c{column.field, text.left + X(left), text.left + X(left + column.width)};
        left += column.width;
        if (c.right > text.right) {
            break;
        }
        columns.push_back(c);
    }

    const int firstRow = page.top + headerHeight + headingHeight;
    const int rows = std::max(1, (page.bottom - firstRow) / row);
    const std::string firstLetter = LetterOf(*FrontCard());
    std::string lastLetter = firstLetter;

    port.SetForeColour(vel::kBlack);
    port.SetFont(headings);
    for (const PrintColumn& column : columns) {
        port.DrawTextIn(vel::MakeRect(column.left + X(kColumnInset), firstRow - headingHeight,
                                      column.right, firstRow),
                        FieldLabel(column.field));
    }
    port.SetFont(body);
    for (int r = 0; r < rows && FrontCard(); ++r) {
        const vel::ConstRecordAccessor card(FrontCard().get());
        const int top = firstRow + r * row;
        for (const PrintColumn& column : columns) {
            std::string value = card.GetFieldText(FieldTag(column.field));
            std::replace_if(value.begin(), value.end(), [](char c) { return uint8_t(c) < 0x20; }, ' ');
            port.DrawTextIn(vel::MakeRect(column.left + X(kColumnInset), top + Y(1), column.right, top + row),
                            value);
        }
        lastLetter = LetterOf(*FrontCard());
        PopCard();
    }

    // The grid: a rule under the headings and under every row of the page, and one at
    // the left of each column but the first.
    port.SetPen(vel::HostPort::PenStyle::kSolid, Thickness(1, 2));
    const int right = columns.empty() ? text.right : columns.back().right;
    for (int r = 0; r <= rows; ++r) {
        const int y = firstRow + r * row - 1;
        port.DrawLine(vel::Point{text.left, int16_t(y)}, vel::Point{int16_t(right), int16_t(y)});
    }
    for (size_t i = 1; i < columns.size(); ++i) {
        port.DrawLine(vel::Point{int16_t(columns[i].left), int16_t(firstRow - headingHeight)},
                      vel::Point{int16_t(columns[i].left), int16_t(firstRow + rows * row - 1)});
    }
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);

    // The header, in a smaller size when it is wider than the page.
    std::string header = String(kStringListingHeader) + " " + firstLetter;
    if (lastLetter != firstLetter) {
        header += "-" + lastLetter;
    }
    int size = kHeaderPoints;
    while (size > kSmallestHeader &&
           port.MeasureText(PrintFont(size, kStyleBold), header) > text.Width()) {
        --size;
    }
    port.SetFont(PrintFont(size, kStyleBold));
    port.DrawTextIn(vel::MakeRect(text.left, page.top, text.right, page.top + headerHeight), header);
}

}  // namespace names
