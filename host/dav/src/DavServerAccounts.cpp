/*
 * Keeps an account's password in a secret store made from the configuration folder, and tries an
 * account out by asking its server for collections. Saving, checking and testing build the key
 * from URL and user name in the same way, so a password is looked up for the pair it was saved
 * under. The test stores neither the password it is given nor the collections it finds.
 */
#include "velcore/dav/DavServerAccounts.h"

#include <vector>

#include "velcore/dav/DavClient.h"
#include "velcore/dav/SecretStore.h"

namespace vel::dav {
namespace {

std::string Counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

bool DavServerAccounts::SavePassword(const std::string& url, const std::string& user, const std::string& password,
                                     std::string& error) {
    return SecretStore(configFolder_).Save(SecretStore::KeyOf(url, user), password, error);
}

bool DavServerAccounts::HasPassword(const std::string& url, const std::string& user) {
    return SecretStore(configFolder_).Load(SecretStore::KeyOf(url, user)).has_value();
}

std::string DavServerAccounts::TestConnection(const std::string& url, const std::string& user,
                                              const std::optional<std::string>& password) {
    std::optional<std::string> secret = password;
    // Only a missing password falls back to the kept one; an empty string that was passed in is
    // tried as it is.
    if (!secret) {
        secret = SecretStore(configFolder_).Load(SecretStore::KeyOf(url, user));
    }
    if (!secret) {
        return "No password is kept for this account.";
    }
    DavClient client(DavAccount{url, user, *secret});
    std::vector<DavCollection> calendars;
    if (DavError error = client.Discover(DavKind::kCalendar, calendars)) {
        return "The connection failed: " + error.message;
    }
    std::vector<DavCollection> books;
    if (DavError error = client.Discover(DavKind::kAddressBook, books)) {
        return "The connection failed: " + error.message;
    }
    return "Connected: " + Counted(calendars.size(), "calendar", "calendars") + " and " +
           Counted(books.size(), "address book", "address books") + " found.";
}

}  // namespace vel::dav
