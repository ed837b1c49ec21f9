#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "velcore/Export.h"

namespace vel {

class HostDialogs;
class ProfileFile;

// The privacy password that guards private texts, host-wide. It is kept only as a
// libsodium password hash (crypto_pwhash_str, Argon2id) in the preference store,
// section "General", key "Privacy Password"; the password itself is never stored,
// shown or written to the diagnostic output.
class VEL_EXPORT PrivacyPassword {
public:
    static constexpr const char* kSection = "General";
    static constexpr const char* kKey = "Privacy Password";

    explicit PrivacyPassword(ProfileFile& prefs) : prefs_(prefs) {}

    bool IsSet() const;
    // The stored hash; empty when no password is set.
    std::string StoredForm() const;
    // False when none is set or candidate is not the password.
    bool Verify(std::string_view candidate) const;
    // Stores the hash of password; an empty password removes it. False when hashing
    // failed (nothing changed then) or the preference store could not be written
    // (the new password then holds for this session only).
    bool Set(std::string_view password);

    // The prompts through the dialogs. Ask: succeeds at once when no password is set,
    // otherwise when the user types it (a wrong one is told and fails; a cancelled
    // prompt fails). Change: the old password when one is set, then the new one twice
    // (an empty new one removes the password). Remove: the current password, then
    // none is set. Return whether they succeeded.
    bool Ask(HostDialogs& dialogs) const;
    bool Change(HostDialogs& dialogs);
    bool Remove(HostDialogs& dialogs);

private:
    ProfileFile& prefs_;
};

// The operations by the names the plug-ins call, on the shell's preference store and
// dialogs. Modes of AskPrivacyPassword: 1 asks for the password, 2 changes it (sets
// one when none exists). They return 1 on success and 0 otherwise.
enum PrivacyPrompt : int16_t { kAskPassword = 1, kChangePassword = 2 };
VEL_EXPORT int16_t AskPrivacyPassword(int16_t mode, int32_t reserved1 = 0, int32_t reserved2 = 0);

}  // namespace vel
