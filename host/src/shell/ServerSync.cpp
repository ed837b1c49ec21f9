/*
 * Keeps the program's single ServerSync pointer, null until Install sets it, without owning it.
 */
#include "velcore/ServerSync.h"

namespace vel {
namespace {

ServerSync* installed = nullptr;

}  // namespace

ServerSync::~ServerSync() = default;

ServerSync* ServerSync::Installed() {
    return installed;
}

void ServerSync::Install(ServerSync* sync) {
    installed = sync;
}

}  // namespace vel
