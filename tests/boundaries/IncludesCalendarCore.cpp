// Code of the calendar's rules reaching for the calendar's application. It must not
// build: the rules are what the notifier links, without the plug-in around them.
#include "core/CalendarApp.h"
