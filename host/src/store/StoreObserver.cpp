/*
 * Defines the observer's destructor out of line, with the default behaviour.
 */
#include "velcore/StoreObserver.h"

namespace vel {

StoreObserver::~StoreObserver() = default;

}  // namespace vel
