/*
 * Keeps a password as a hash string in a preferences entry and checks typed passwords against it;
 * an empty entry means that none is set. AskFor is the common gate: Ask is that gate alone, while
 * Change and Remove must pass it before they write through Set. Typed answers are held in Typed
 * objects, which wipe them when they go out of scope.
 */
#include "velcore/PrivacyPassword.h"

#include <sodium.h>

#include <optional>

#include "velcore/Diagnostics.h"
#include "velcore/HostDialogs.h"
#include "velcore/HostResources.h"
#include "velcore/HostShell.h"
#include "velcore/ProfileFile.h"
#include "views/HostTexts.h"

namespace vel {
namespace {

bool SodiumReady() {
    // sodium_init returns 1 when the library was already initialised and a negative value on
    // failure. The static keeps the first answer for later calls.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Wipes a typed password once it has been used.
class Typed {
public:
    explicit Typed(std::optional<std::string> text) : text_(std::move(text)) {}
    ~Typed() {
        if (text_ && !text_->empty()) {
            sodium_memzero(text_->data(), text_->size());
        }
    }
    // Copying is barred so that no second Typed holds the same text.
    Typed(const Typed&) = delete;
    Typed& operator=(const Typed&) = delete;
    explicit operator bool() const { return text_.has_value(); }
    const std::string& operator*() const { return *text_; }

private:
    std::optional<std::string> text_;
};

std::optional<std::string> Prompt(HostDialogs& dialogs, int textId) {
    return dialogs.AskPassword(views::HostText(textId),
                               views::HostText(hostres::kTextPasswordCaption));
}

bool AskFor(const PrivacyPassword& password, HostDialogs& dialogs, int textId) {
    // With no password set the gate opens without a prompt, which is how Change can set the first
    // one.
    if (!password.IsSet()) {
        return true;
    }
    const Typed typed(Prompt(dialogs, textId));
    if (!typed) {
        return false;
    }
    if (password.Verify(*typed)) {
        return true;
    }
    dialogs.ShowMessageText(views::HostText(hostres::kTextPasswordWrong));
    return false;
}

}  // namespace

bool PrivacyPassword::IsSet() const {
    return !StoredForm().empty();
}

std::string PrivacyPassword::StoredForm() const {
    return prefs_.ReadProfileString(kSection, kKey, "");
}

bool PrivacyPassword::Verify(std::string_view candidate) const {
    const std::string stored = StoredForm();
    // Without a stored hash nothing matches, not even an empty candidate.
    if (stored.empty() || !SodiumReady()) {
        return false;
    }
    // The stored string carries its own salt and cost settings, so the candidate is all that is
    // needed. The result is 0 on a match.
    return crypto_pwhash_str_verify(stored.c_str(), candidate.data(), candidate.size()) == 0;
}

bool PrivacyPassword::Set(std::string_view password) {
    // An empty password is not hashed: it empties the entry, so IsSet turns false. Remove relies
    // on this.
    if (password.empty()) {
        return prefs_.WritePrefString(kSection, kKey, "");
    }
    if (!SodiumReady()) {
        DebugPrintf("libsodium could not be initialised: the privacy password is unchanged");
        return false;
    }
    // The size includes the terminating zero, so the result can be stored as a C string.
    char hashed[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hashed, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        DebugPrintf("the privacy password could not be hashed (out of memory)");
        return false;
    }
    return prefs_.WritePrefString(kSection, kKey, hashed);
}

bool PrivacyPassword::Ask(HostDialogs& dialogs) const {
    return AskFor(*this, dialogs, hostres::kTextPasswordPrompt);
}

bool PrivacyPassword::Change(HostDialogs& dialogs) {
    if (!AskFor(*this, dialogs, hostres::kTextPasswordOld)) {
        return false;
    }
    const Typed first(Prompt(dialogs, hostres::kTextPasswordNew));
    if (!first) {
        return false;
    }
    const Typed second(Prompt(dialogs, hostres::kTextPasswordAgain));
    if (!second) {
        return false;
    }
    // Both entries must match before anything is written. Two empty ones match too, and Set then
    // clears the password.
    if (*first != *second) {
        dialogs.ShowMessageText(views::HostText(hostres::kTextPasswordsDiffer));
        return false;
    }
    if (!Set(*first)) {
        dialogs.ShowMessageText(views::HostText(hostres::kTextPasswordNotStored));
        return false;
    }
    return true;
}

bool PrivacyPassword::Remove(HostDialogs& dialogs) {
    if (!AskFor(*this, dialogs, hostres::kTextPasswordOld)) {
        return false;
    }
    if (!Set("")) {
        dialogs.ShowMessageText(views::HostText(hostres::kTextPasswordNotStored));
        return false;
    }
    return true;
}

int16_t AskPrivacyPassword(int16_t mode, int32_t /*reserved1*/, int32_t /*reserved2*/) {
    HostShell& shell = TheShell();
    PrivacyPassword password(shell.Prefs());
    // Every other mode value just asks. The answer is 1 when the gate or change succeeded, else 0.
    if (mode == kChangePassword) {
        return password.Change(shell.Dialogs()) ? 1 : 0;
    }
    return password.Ask(shell.Dialogs()) ? 1 : 0;
}

}  // namespace vel
