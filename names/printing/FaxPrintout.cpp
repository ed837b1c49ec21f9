/*
 * Draws a cover sheet for the front card, working down the page with one running y: date,
 * addressee, a bar, sender, page count, another bar, and the message over ruled lines. Labels
 * share the left edge and values share a column set by the widest label. The date, sender and
 * message come from the options, the addressee from the card, which is popped once the sheet is
 * done.
 */
#include "printing/FaxPrintout.h"

#include <algorithm>

#include <velcore/Colour.h>
#include <velcore/HostPort.h>
#include <velcore/RecordAccessor.h>
#include <velcore/RectMath.h>

#include "core/NameIds.h"

namespace names {
namespace {

constexpr int kBodyPoints = 8;
constexpr int kInset = 6;
// The bars across the sheet: this far below their line, this high; the values stand
// this far right of the widest label; the pages' blank is this wide.
constexpr int kBarGap = 9;
constexpr int kBarHeight = 8;
constexpr int kValueGap = 8;
constexpr int kBlankWidth = 144;

// Empty parts bring no space of their own: "Reno", "" and "89501" give "Reno 89501".
std::string Joined(std::initializer_list<std::string> parts) {
    std::string line;
    for (const std::string& part : parts) {
        if (part.empty()) {
            continue;
        }
        line += (line.empty() ? "" : " ") + part;
    }
    return line;
}

}  // namespace

FaxPrintout::FaxPrintout(CardStore* store, const vel::ResourceModule* module)
    : NamesPrintout(NamesLayout::kFax, store, module) {}

FaxPrintout::~FaxPrintout() = default;

// The changes go into a copy, so the caller keeps its own paper size and guides for other layouts.
void FaxPrintout::SetOptions(const NamesPrintOptions& options) {
    NamesPrintOptions forced = options;
    forced.paperSize = vel::HostPrintable::k85x11;
    forced.guides = false;
    NamesPrintout::SetOptions(forced);
}

void FaxPrintout::PrintPage(vel::HostPort& port) {
    BeginPage(port);
    const vel::Rect page = ToDevice(vel::MakeRect(0, 0, PageWidth(), PageHeight()));
    const vel::Rect text = vel::InsetRect(page, X(kInset), 0);
    // Labels are a quarter larger than the values: 8 * 125 / 100 = 10 points. Multiplying first
    // matters, since 125 / 100 alone is 1 in integers.
    const vel::HostFont labels = PrintFont(kBodyPoints * 125 / 100, kStyleBold);
    const vel::HostFont body = PrintFont(kBodyPoints);
    const int line = port.MeasureFont(labels).Height();
    const int bodyLine = port.MeasureFont(body).Height();
    const vel::ConstRecordAccessor card(FrontCard().get());
    const vel::UserInfo& user = Options().user;
    const auto field = [&card](int f) { return card.GetFieldText(FieldTag(f)); };

    // The label texts come from String, so their widths are measured rather than assumed. A label
    // added to the sheet belongs in this list too, or it may run into the values.
    int widest = 0;
    for (const int id : {kStringFaxDate, kStringFaxTo, kStringFaxFrom, kStringFaxTel,
                         kStringFaxFax, kStringFaxPages, kStringFaxMessage}) {
        widest = std::max<int>(widest, port.MeasureText(labels, String(id)));
    }
    const int valueX = text.left + widest + X(kValueGap);
    port.SetForeColour(vel::kBlack);
    port.PushClip(page);
    const auto label = [&](int y, int id) {
        port.SetFont(labels);
        port.DrawText(vel::Point{text.left, int16_t(y)}, String(id));
    };
    // Values in the body font, one under another from y, those with text.
    const auto values = [&](int y, std::initializer_list<std::string> lines) {
        port.SetFont(body);
        for (const std::string& value : lines) {
            if (value.empty()) {
                continue;
            }
            port.DrawTextIn(vel::MakeRect(valueX, y, text.right, y + bodyLine), value);
            y += bodyLine;
        }
    };
    const auto bar = [&](int y) {
        port.FillRect(vel::MakeRect(text.left, y, text.right, y + Y(kBarHeight)), vel::kBlack);
    };

    int y = page.top;
    label(y, kStringFaxDate);
    values(y, {Options().date});
    y += line * 3 / 2;
    label(y, kStringFaxTo);
    values(y, {Joined({field(kFirstName), field(kLastName)}), field(kCompany), field(kAddress1),
               field(kAddress2), Joined({field(kCity), field(kState), field(kZip)}),
               field(kCountry)});
    // A fixed step, so the lower parts stay put however many values print. The 6.5 label lines
    // make room for the six addressee values above; the sender's four get 4.5 below.
    y += line * 13 / 2;
    label(y, kStringFaxTel);
    values(y, {field(kPhone1)});
    y += line;
    label(y, kStringFaxFax);
    values(y, {field(kFax)});
    y += line + Y(kBarGap);
    bar(y);
    // Counted from the bar's top, not its bottom, so a bar higher than a label line would run into
    // the next label.
    y += line;
    label(y, kStringFaxFrom);
    values(y, {user.name, user.company, user.address, Joined({user.city, user.state, user.zip})});
    y += line * 9 / 2;
    label(y, kStringFaxTel);
    values(y, {user.phone});
    y += line;
    label(y, kStringFaxFax);
    values(y, {user.fax});
    y += line * 3 / 2;
    label(y, kStringFaxPages);
    // This pen also draws the writing lines further down; it goes back to 1 after them.
    port.SetPen(vel::HostPort::PenStyle::kSolid, Thickness(1, 2));
    port.DrawLine(vel::Point{int16_t(valueX), int16_t(y + line - 1)},
                  vel::Point{int16_t(valueX + X(kBlankWidth)), int16_t(y + line - 1)});
    port.SetFont(body);
    port.DrawText(vel::Point{int16_t(valueX + X(kBlankWidth) + X(kValueGap)), int16_t(y)},
                  String(kStringFaxCoverSheet));
    y += line + Y(kBarGap);
    bar(y);
    y += line;
    label(y, kStringFaxMessage);

    // The writing lines, and the message over them.
    port.SetFont(body);
    // WrapText is given no font, so the body font is set first. The width is kept at 1 or more in
    // case the labels leave no room for values.
    const std::vector<std::string> message =
        port.WrapText(Options().faxMessage, std::max(1, text.right - valueX));
    size_t next = 0;
    // Ruled lines fill the rest of the page even after the message ends, and message lines beyond
    // the last rule aren't printed.
    for (int top = y; top + line <= page.bottom; top += line) {
        if (next < message.size()) {
            port.DrawText(vel::Point{int16_t(valueX), int16_t(top + line - bodyLine - 1)},
                          message[next++]);
        }
        port.DrawLine(vel::Point{int16_t(valueX), int16_t(top + line - 1)},
                      vel::Point{int16_t(text.right - 1), int16_t(top + line - 1)});
    }
    port.SetPen(vel::HostPort::PenStyle::kSolid, 1);
    port.PopClip();
    // Popped last, because the accessor reads the front card through a plain pointer.
    PopCard();
}

}  // namespace names
