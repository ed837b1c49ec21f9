#include "printing/ToDoPrintout.h"

#include <algorithm>

#include <velcore/Colour.h>
#include <velcore/DateText.h>
#include <velcore/ErrorFrame.h>
#include <velcore/HostPort.h>
#include <velcore/HostPrinter.h>
#include <velcore/PrintSurface.h>
#include <velcore/RectMath.h>

#include "core/ItemAccessor.h"
#include "core/ToDoIds.h"
#include "core/ToDoStore.h"
#include "printing/PreviewPrinter.h"
#include "printing/ScaledPort.h"
#include "printing/ToDoPrintColumn.h"
#include "views/ItemMarks.h"

namespace tasks {
namespace {

// Sizes in points. The item type is 20/3 points, the nearest whole size being 7.
constexpr int kTitlePoints = 30;
constexpr int kTypePoints = 7;
constexpr int kFrameInset = 6;
constexpr int kMarkColumns = 36;
// Below the title's band, before the legend.
constexpr int kTitleGap = 6;
constexpr int kMark = 7;
constexpr int kMarkToName = 9;
constexpr int kAfterName = 3;
constexpr int kLegendRaise = 3;
// From the text margin, leftwards: the centres of the two mark columns and where
// "Archived:" begins.
constexpr int kPriorityCentre = 30;
constexpr int kStatusCentre = 12;
constexpr int kHeadingWidth = 24;
constexpr int kSmallestHeading = 4;
constexpr int kArchivedHeading = 37;
// From the column's right edge, leftwards: the end of the text, the due date, and
// its heading.
constexpr int kTextEnd = 40;
constexpr int kDueStart = 38;
constexpr int kDueHeading = 40;

// The legend's marks by entry: the three priorities, then the status glyphs of None,
// Completed, In Progress, Delegated and Custom.
constexpr int16_t kLegendStatus[ToDoPrintout::kLegendEntries] = {
    -1, -1, -1, kNoStatus, kCompleted, kInProgress, kDelegated, kCustomStatus};

}  // namespace

ToDoPrintout::ToDoPrintout(const vel::ResourceModule* module, ToDoStore* store,
                           const ToDoPrintSettings& settings, std::string customStatus)
    : module_(module), store_(store), settings_(settings) {
    SetPaperSize(settings.paperSize);
    SetGuides(settings.guides != 0);
    SetTitle(vel::LoadResString(module_, kStringPrintTitle));
    for (int i = 0; i < kLegendEntries; ++i) {
        longNames_[i] = vel::LoadResString(module_, kStringLegendHigh + i);
        shortNames_[i] = vel::LoadResString(module_, kStringShortHigh + i);
    }
    longNames_.back() = customStatus;
    shortNames_.back() = std::move(customStatus);
}

ToDoPrintout::~ToDoPrintout() = default;

void ToDoPrintout::Start(const vel::HostPrinter& printer) {
    vel::HostPrintable::Start(printer);
    queue_.clear();
    printedPage_ = false;
    Collect(kToDoKind);
    if (settings_.printArchived != 0) {
        Collect(kArchivedKind);
    }
}

void ToDoPrintout::Collect(int16_t kind) {
    if (store_ == nullptr) {
        return;
    }
    vel::RecordList records;
    if (const int16_t status = store_->QueryItems(kind, records); status != 0) {
        vel::RaiseError(status, nullptr, store_->Path());
    }
    ItemAccessor item;
    for (const vel::RecordPtr& record : records) {
        item.LoadRecord(record);
        Item copy;
        copy.text = item.GetRecordText();
        const int16_t priority = item.Priority();
        const int16_t status = item.Status();
        copy.priority = priority < 0 ? kNoPriority : priority;
        copy.status = status < 0 ? kNoStatus : status;
        copy.due = item.DueDate();
        copy.archived = kind == kArchivedKind;
        queue_.push_back(std::move(copy));
    }
}

bool ToDoPrintout::HasNextPage() const {
    // An empty list still prints its page, with the title and the legend.
    return !printedPage_ || !queue_.empty();
}

void ToDoPrintout::PrintPage(vel::HostPort& port) {
    printedPage_ = true;
    port.SetForeColour(vel::kBlack);
    port.SetBackColour(vel::kWhite);
    DrawGuides(port);
    const vel::Rect frame =
        ToDevice(vel::InsetRect(vel::MakeRect(0, 0, PageWidth(), PageHeight()), kFrameInset,
                                kFrameInset));

    // The title in white on a black band, the host's title across the page's top.
    port.SetFont(PrintFont(kTitlePoints));
    const vel::Rect band =
        vel::MakeRect(frame.left, frame.top, frame.right, frame.top + port.FontHeight());
    port.FillRect(band, vel::kBlack);
    port.SetForeColour(vel::kWhite);
    DrawTitle(port, band);
    port.SetForeColour(vel::kBlack);

    port.SetFont(PrintFont(kTypePoints));
    ToDoPrintColumn column(vel::MakeRect(frame.left + X(kMarkColumns), band.bottom + Y(kTitleGap),
                                         frame.right, frame.bottom),
                           port.FontHeight());
    // A page too short for the legend goes straight to the items, which then print
    // at least one of them, so that every page takes something off the queue.
    PrintLegend(port, column);
    while (!queue_.empty()) {
        const Item& item = queue_.front();
        if (!item.text.empty() && PrintItem(port, column, item) == Outcome::kNoRoom) {
            return;
        }
        queue_.pop_front();
    }
}

bool ToDoPrintout::PrintLegend(vel::HostPort& port, ToDoPrintColumn& column) {
    if (!column.Fits(4)) {
        return false;
    }
    port.SetFont(PrintFont(kTypePoints));
    const vel::Rect rect = column.Rect();
    const int start = rect.left - X(kMarkColumns);
    int total = 0;
    for (const std::string& name : longNames_) {
        total += X(kMarkToName) + port.TextWidth(name) + X(kAfterName);
    }
    const bool useShort = total >= rect.right - start;
    const auto& names = useShort ? shortNames_ : longNames_;
    const int height = column.LineHeight();
    const int side = X(kMark);
    int top = column.Y() - Y(kLegendRaise);
    int x = start;
    for (int i = 0; i < kLegendEntries; ++i) {
        const int nameLeft = x + X(kMarkToName);
        const int nameWidth = port.TextWidth(names[i]);
        // A card too narrow even for the short names goes on with the legend on a
        // second line rather than cutting it off.
        if (x > start && nameLeft + nameWidth > rect.right) {
            column.Advance();
            top += height;
            x = start;
            --i;
            continue;
        }
        const int markTop = top + (height - Y(kMark)) / 2;
        const vel::Rect square = vel::MakeRect(x, markTop, x + side, markTop + Y(kMark));
        if (i < 3) {
            DrawPriorityMark(port, int16_t(i), square);
        } else {
            DrawStatusGlyph(port, kLegendStatus[i], square);
        }
        port.SetForeColour(column.TextColour());
        port.DrawTextIn(vel::MakeRect(nameLeft, top, std::max<int>(nameLeft, rect.right), top + height),
                        names[i]);
        x = nameLeft + nameWidth + X(kAfterName);
    }
    column.Advance();

    // The headings over the two mark columns and the due dates.
    const int margin = rect.left;
    const vel::Rect line = column.Next();
    // The two headings stand 18 points apart: a size at which neither runs into the
    // other, the item type at most.
    const std::string status = vel::LoadResString(module_, kStringPrintStatus);
    const std::string priority = vel::LoadResString(module_, kStringPrintPriority);
    int headingPoints = kTypePoints;
    for (; headingPoints > kSmallestHeading; --headingPoints) {
        port.SetFont(PrintFont(headingPoints, kStyleBanner));
        if (std::max(port.TextWidth(status), port.TextWidth(priority)) <
            X(kPriorityCentre - kStatusCentre)) {
            break;
        }
    }
    port.SetFont(PrintFont(headingPoints, kStyleBanner));
    // A smaller heading stands on the line's foot, as "Due:" beside it does.
    const int headingTop = line.bottom - port.FontHeight();
    const auto centredOn = [&](int leftOfMargin) {
        const int centre = margin - X(leftOfMargin);
        return vel::MakeRect(centre - X(kHeadingWidth) / 2, headingTop,
                             centre + X(kHeadingWidth) / 2, line.bottom);
    };
    port.DrawTextIn(centredOn(kStatusCentre), status, vel::HostPort::Align::kCentre);
    port.DrawTextIn(centredOn(kPriorityCentre), priority, vel::HostPort::Align::kCentre);
    port.SetFont(PrintFont(kTypePoints));
    port.DrawTextIn(vel::MakeRect(rect.right - X(kDueHeading), line.top, rect.right, line.bottom),
                    vel::LoadResString(module_, kStringPrintDue));
    column.Advance();
    return true;
}

ToDoPrintout::Outcome ToDoPrintout::PrintItem(vel::HostPort& port, ToDoPrintColumn& column,
                                              const Item& item) {
    port.SetFont(PrintFont(kTypePoints));
    port.SetForeColour(column.TextColour());
    const vel::Rect rect = column.Rect();
    const int margin = rect.left;
    const int textRight = std::max<int>(margin + 1, rect.right - X(kTextEnd));
    const bool heading = item.archived && column.archivedHeading;
    const int lines =
        std::max<int>(1, int(port.WrapText(item.text, textRight - margin).size())) + (heading ? 1 : 0);
    const bool clipped = !column.Fits(lines);
    if (clipped && !column.Empty()) {
        return Outcome::kNoRoom;
    }
    // What is drawn stays in the column and its mark columns, an item longer than a
    // whole page included.
    port.PushClip(vel::MakeRect(rect.left - X(kMarkColumns), rect.top, rect.right, rect.bottom));
    if (heading) {
        const vel::Rect line = column.Next();
        port.DrawTextIn(vel::MakeRect(margin - X(kArchivedHeading), line.top, rect.right, line.bottom),
                        vel::LoadResString(module_, kStringPrintArchived));
        column.Advance();
        column.archivedHeading = false;
    }
    const int top = column.Y();
    const int height = column.LineHeight();
    DrawPriorityMark(port, item.priority, MarkSquare(column, kPriorityCentre, top, height));
    DrawStatusGlyph(port, item.status, MarkSquare(column, kStatusCentre, top, height));
    port.SetForeColour(column.TextColour());
    const int used =
        port.DrawWrappedText(vel::MakeRect(margin, top, textRight, rect.bottom), item.text);
    if (item.due != 0) {
        port.DrawTextIn(vel::MakeRect(rect.right - X(kDueStart), top, rect.right, top + height),
                        vel::FormatDate(item.due));
    }
    port.PopClip();
    column.Advance(std::max(1, (used + height - 1) / height));
    column.MarkUsed();
    return Outcome::kPrinted;
}

vel::Rect ToDoPrintout::MarkSquare(const ToDoPrintColumn& column, int centreLeftOfMargin, int top,
                                   int lineHeight) const {
    const int width = X(kMark);
    const int height = Y(kMark);
    const int left = column.Rect().left - X(centreLeftOfMargin) - width / 2;
    const int markTop = top + (lineHeight - height) / 2;
    return vel::MakeRect(left, markTop, left + width, markTop + height);
}

void ToDoPrintout::DrawPriorityMark(vel::HostPort& port, int16_t priority, vel::Rect square) const {
    port.SetPen(vel::HostPort::PenStyle::kSolid, Thickness(1));
    switch (ShownPriority(priority)) {
        case kHigh:
            port.FillRect(square, vel::kBlack);
            break;
        case kMedium:
            port.FillRect(square, vel::kGrey);
            break;
        case kLow:
            port.SetForeColour(vel::kBlack);
            port.FrameRect(square);
            break;
        default:
            break;
    }
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    port.SetForeColour(vel::kBlack);
}

void ToDoPrintout::DrawStatusGlyph(vel::HostPort& port, int16_t status, vel::Rect square) const {
    // The lists' nine-pixel glyph, scaled into the square.
    ScaledPort scaled(port, vel::Point{square.left, square.top}, square.Width(),
                      ItemMarks::kGlyphSize);
    ItemMarks::DrawStatusGlyph(scaled, status, 0,
                               vel::MakeRect(0, 0, ItemMarks::kGlyphSize, ItemMarks::kGlyphSize));
    port.SetForeColour(vel::kBlack);
}

void ToDoPrintout::DrawFirstPage(vel::HostPort& port, vel::Rect frame,
                                 const vel::HostPrinter& printer) {
    const PreviewPrinter preview(printer);
    const vel::Rect sheet = preview.PaperRect();
    if (sheet.Width() <= 0 || sheet.Height() <= 0 || frame.Width() <= 2 || frame.Height() <= 2) {
        return;
    }
    Start(preview);
    // The sheet as large as the frame holds it, keeping its proportions.
    int num = frame.Width();
    int den = sheet.Width();
    if (int64_t(frame.Height()) * sheet.Width() < int64_t(frame.Width()) * sheet.Height()) {
        num = frame.Height();
        den = sheet.Height();
    }
    const int width = sheet.Width() * num / den;
    const int height = sheet.Height() * num / den;
    const vel::Point at{int16_t(frame.left + (frame.Width() - width) / 2 - sheet.left * num / den),
                        int16_t(frame.top + (frame.Height() - height) / 2 - sheet.top * num / den)};
    ScaledPort scaled(port, at, num, den);
    scaled.FillRect(sheet, vel::kWhite);
    scaled.PushClip(sheet);
    PrintPage(scaled);
    scaled.PopClip();
}

}  // namespace tasks
