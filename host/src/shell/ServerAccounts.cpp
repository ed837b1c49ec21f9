/*
 * Keeps the program's single ServerAccounts pointer, null until Install is called; nothing here
 * deletes the object.
 */
#include "velcore/ServerAccounts.h"

namespace vel {
namespace {

ServerAccounts* installed = nullptr;

}  // namespace

ServerAccounts::~ServerAccounts() = default;

ServerAccounts* ServerAccounts::Installed() {
    return installed;
}

void ServerAccounts::Install(ServerAccounts* accounts) {
    installed = accounts;
}

}  // namespace vel
