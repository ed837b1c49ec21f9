#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include <velcore/HostPrintable.h>
#include <velcore/ResourceModule.h>
#include <velcore/TimeValue.h>

#include "printing/ToDoPrintSettings.h"

namespace vel {
class HostPort;
}

namespace tasks {

class ToDoPrintColumn;
class ToDoStore;

// The to-do list on paper: under the title "To-Do:", a legend of the priority marks
// and status glyphs and the column headings, then the items of the To-Do list in the
// order of the store's current index, and after them the archived items when they
// are asked for. Each item prints its marks, its text wrapped and its due date; an
// item that does not fit the rest of a page starts the next one, where the legend
// comes again.
class ToDoPrintout : public vel::HostPrintable {
public:
    static constexpr int kLegendEntries = 8;

    // What an item prints, copied from its record when the printout starts.
    struct Item {
        std::string text;
        int16_t priority = 3;
        int16_t status = 0;
        vel::TimeValue due = 0;
        bool archived = false;
    };

    // module: the plug-in's texts; store: the items (not owned; null prints an empty
    // list); customStatus: the name of status 2.
    ToDoPrintout(const vel::ResourceModule* module, ToDoStore* store,
                 const ToDoPrintSettings& settings, std::string customStatus);
    ~ToDoPrintout() override;

    const ToDoPrintSettings& Settings() const { return settings_; }
    // The eight names of the legend, long or short, the custom status last.
    const std::array<std::string, kLegendEntries>& LegendNames(bool shortNames) const {
        return shortNames ? shortNames_ : longNames_;
    }

    // Reads the items into the queue.
    void Start(const vel::HostPrinter& printer) override;
    bool HasNextPage() const override;
    void PrintPage(vel::HostPort& port) override;
    // The first page in miniature, fitted into frame: laid out for printer's sheet and
    // drawn on a white sheet. It starts the printout over.
    void DrawFirstPage(vel::HostPort& port, vel::Rect frame, const vel::HostPrinter& printer);

    // What is still to print.
    const std::deque<Item>& Queue() const { return queue_; }

private:
    enum class Outcome { kPrinted, kNoRoom };

    void Collect(int16_t kind);
    // The legend and the headings; false when the column has no room for them.
    bool PrintLegend(vel::HostPort& port, ToDoPrintColumn& column);
    // The head of the queue; kNoRoom leaves it there for the next page, unless the
    // page holds nothing yet: then it is printed as far as the page goes.
    Outcome PrintItem(vel::HostPort& port, ToDoPrintColumn& column, const Item& item);
    void DrawPriorityMark(vel::HostPort& port, int16_t priority, vel::Rect square) const;
    void DrawStatusGlyph(vel::HostPort& port, int16_t status, vel::Rect square) const;
    // A square of 7 points centred x points left of the text margin, on a line.
    vel::Rect MarkSquare(const ToDoPrintColumn& column, int centreLeftOfMargin, int top,
                         int lineHeight) const;

    const vel::ResourceModule* module_;
    ToDoStore* store_;
    ToDoPrintSettings settings_;
    std::array<std::string, kLegendEntries> longNames_;
    std::array<std::string, kLegendEntries> shortNames_;
    std::deque<Item> queue_;
    bool printedPage_ = false;
};

}  // namespace tasks
