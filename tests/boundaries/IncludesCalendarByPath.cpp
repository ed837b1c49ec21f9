// The notifier reaching for the calendar plug-in by its path in the tree. It must not
// build: the notifier links the calendar's rules and nothing else of it.
#include "calendar/core/CalendarApp.h"
