/*
 * Builds an event's one-line description and decides whether the event counts as empty. The loaded
 * application supplies the private text and the choice of showing end times; without one, the text
 * is a fixed word and end times are shown.
 */
#include "core/CalendarRecord.h"

#include <velcore/DateText.h>
#include <velcore/ResourceModule.h>

#include "core/CalendarApp.h"
#include "core/CalendarIds.h"
#include "core/Privacy.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"

namespace cal {

namespace {

std::string PrivateText() {
    const CalendarApp* app = CalendarApp::Loaded();
    if (app == nullptr || app->Module() == nullptr) {
        return "Private";
    }
    return vel::LoadResString(app->Module(), kStringPrivate);
}

bool ShowsEndTime() {
    const CalendarApp* app = CalendarApp::Loaded();
    return app == nullptr || app->ShowEndTime() != 0;
}

}  // namespace

std::string CalendarRecord::Describe() const {
    const ConstEventAccessor event(this);
    std::string text = IsMasked(event) ? PrivateText() : event.GetRecordText(kTextBuffer);
    const vel::TimeValue start = event.Start();
    if (event.IsTimed()) {
        text = vel::FormatTimeRange(ShowsEndTime(), start, start + event.Duration()) + " " + text;
    }
    return text + " (" + vel::FormatDate(start) + ")";
}

bool CalendarRecord::IsEmpty() const {
    const ConstEventAccessor event(this);
    // Only a length of -1 counts as no text; a text field that is present with length 0 keeps the
    // event from being empty.
    return event.GetFieldLength(vel::kTextTag) == -1 && !event.IsTimed();
}

}  // namespace cal
