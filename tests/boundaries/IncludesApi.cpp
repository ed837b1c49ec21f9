// The control: the same compile of a plug-in that keeps to the API builds, so the
// refusals above are the include path's doing and not a broken command.
#include <velcore/HostApp.h>
#include <velcore/HostDocument.h>
#include <velcore/HostView.h>
