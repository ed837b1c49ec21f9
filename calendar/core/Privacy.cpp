/*
 * Keeps the switch that shows or hides the text of private events, and the private flag of single
 * events. The switch is the application's showAllPrivate: SetShowAllPrivate writes it, while the
 * captions, the password checks and IsMasked read it at each call. With no application loaded,
 * private text counts as hidden.
 */
#include "core/Privacy.h"

#include <velcore/AlarmRecord.h>
#include <velcore/HostDialogs.h>
#include <velcore/HostMenus.h>
#include <velcore/HostResources.h>
#include <velcore/HostShell.h>
#include <velcore/PrivacyPassword.h>
#include <velcore/ResourceModule.h>

#include "core/Alarms.h"
#include "core/CalendarApp.h"
#include "core/CalendarIds.h"
#include "core/CommandSupport.h"
#include "rules/EventAccessor.h"
#include "rules/EventFields.h"

namespace cal {
namespace {

bool ShowsPrivateText() {
    const CalendarApp* app = CalendarApp::Loaded();
    return app != nullptr && app->showAllPrivate != 0;
}

}  // namespace

int16_t Privacy::SetShowAllPrivate(int16_t on) {
    CalendarApp* app = CalendarApp::Loaded();
    if (app == nullptr) {
        return 0;
    }
    const bool show = on != 0;
    // Asking for the state already in force succeeds at once, with no password and no redrawing.
    if (show == ShowsPrivateText()) {
        return 1;
    }
    if (show && vel::AskPrivacyPassword(vel::kAskPassword, 0, 0) == 0) {
        return 0;
    }
    // Set before the caption is changed, because ShowAllCaption reads it to choose the string.
    app->showAllPrivate = show ? 1 : 0;
    for (size_t i = 0; i < app->DocumentCount(); ++i) {
        app->DocumentAt(i)->Redisplay();
    }
    if (vel::TheMenus().FindMenu(kCalendarMenu) != nullptr) {
        vel::TheMenus().SetMenuItemCaption(kCalendarMenu, kShowAllItem, ShowAllCaption());
    }
    return 1;
}

int16_t Privacy::ToggleShowAllPrivate() {
    return SetShowAllPrivate(ShowsPrivateText() ? 0 : 1);
}

std::string Privacy::ShowAllCaption() {
    return CalendarString(ShowsPrivateText() ? kStringHideAll : kStringShowAll);
}

std::string Privacy::PrivacyFlagCaption(const vel::RecordPtr& event) {
    // Without an event the caption is the one for setting the flag.
    const bool isPrivate = event && EventAccessor(event).IsPrivate();
    return CalendarString(isPrivate ? kStringRemoveFlag : kStringSetFlag);
}

int16_t Privacy::TogglePrivacyFlag(const vel::RecordPtr& event) {
    if (!event) {
        return 0;
    }
    EventAccessor fields(event);
    if (fields.IsPrivate()) {
        // Making the text public shows it, which needs the password while it is hidden.
        if (!ShowsPrivateText() && vel::AskPrivacyPassword(vel::kAskPassword, 0, 0) == 0) {
            return 0;
        }
    } else if (!vel::TheShell().HasPrivacyPassword()) {
        vel::ShowMessageText(
            vel::LoadResString(vel::TheShell().Module(), vel::hostres::kTextNoPassword));
        return 0;
    }
    // Inverted before the alarm is refreshed, since AlarmText chooses between the text and
    // "Private" by this flag.
    fields.SetPrivate(!fields.IsPrivate());
    // The notifier's copy of the text changes with the flag.
    if (fields.Kind() != kBannerEvent) {
        Alarms::RefreshAlarm(event);
    }
    CommitEvent(event);
    return 1;
}

bool Privacy::RefuseIfMasked(const vel::RecordPtr& event) {
    if (!event || !IsMasked(EventAccessor(event))) {
        return false;
    }
    if (CalendarApp* app = CalendarApp::Loaded()) {
        // The message goes in as a base and an offset: string 5014 is 5000 and 14.
        app->ShowMessage(kCalendarMessages, int16_t(kStringShowFirst - kCalendarMessages));
    }
    return true;
}

std::string Privacy::PrivateText() {
    const std::string text = CalendarString(kStringPrivate);
    // An empty string from the resources would leave a masked event with no text, so the English
    // word stands in.
    return text.empty() ? "Private" : text;
}

std::string Privacy::AlarmText(const vel::RecordPtr& event) {
    const EventAccessor fields(event);
    // The notifier takes the whole text, up to what it shows.
    return fields.IsPrivate() ? PrivateText()
                              : fields.GetRecordText(vel::AlarmRecord::kMaxTextBytes + 1);
}

bool IsMasked(const ConstEventAccessor& event) {
    const CalendarApp* app = CalendarApp::Loaded();
    const bool showAll = app != nullptr && app->showAllPrivate != 0;
    return !showAll && event.IsPrivate();
}

}  // namespace cal
