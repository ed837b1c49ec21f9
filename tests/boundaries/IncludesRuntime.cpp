// A plug-in that reaches for the program's runtime. It must not build: a plug-in
// sees the plug-in API and nothing else.
#include <velcore/runtime/HostEnvironment.h>
