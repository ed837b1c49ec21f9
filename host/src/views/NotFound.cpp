/*
 * Shows the host's not-found message with the given text in place of its first %s, if it has one.
 */
#include "velcore/HostDialogs.h"
#include "velcore/HostResources.h"
#include "views/HostTexts.h"

namespace vel {

void ShowNotFound(std::string_view text) {
    std::string message = views::HostText(hostres::kTextNotFound);
    const size_t slot = message.find("%s");
    if (slot != std::string::npos) {
        message.replace(slot, 2, text);
    }
    ShowMessageText(message);
}

}  // namespace vel
