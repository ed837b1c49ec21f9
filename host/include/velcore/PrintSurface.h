#pragma once

#include "velcore/Export.h"

namespace vel {

class HostPort;

// One printed document being made: a port per page, at the device's resolution,
// its origin at the sheet's top-left corner. A surface that is destroyed without
// Finish abandons the document (a PDF is not left half written).
class VEL_EXPORT PrintSurface {
public:
    virtual ~PrintSurface();

    // Starts a new page and returns its port, valid until the next NewPage or
    // Finish; null when the device failed.
    virtual HostPort* NewPage() = 0;
    // Ends the document; false when the device failed.
    virtual bool Finish() = 0;
};

}  // namespace vel
