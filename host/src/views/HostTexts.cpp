#include "views/HostTexts.h"

#include <utility>

#include "velcore/HostShell.h"
#include "velcore/ResourceModule.h"

namespace vel::views {
namespace {

constexpr std::pair<int, const char*> kBuiltIn[] = {
    {kTextPasswordPrompt, "Enter the privacy password:"},
    {kTextPasswordWrong, "The privacy password is not correct."},
    {kTextPasswordOld, "Enter the current privacy password:"},
    {kTextPasswordNew, "Enter the new privacy password (leave it empty to remove it):"},
    {kTextPasswordAgain, "Enter the new privacy password again:"},
    {kTextPasswordsDiffer, "The two passwords differ. The privacy password was not changed."},
    {kTextPasswordCaption, "Privacy Password"},
    {kTextPasswordNotStored, "The privacy password could not be stored."},
    {kTextNoPassword,
     "Before you can mark an item private, set a privacy password (File, Preferences)."},
    {kTextLinkMissing, "The linked item could not be found. Remove the link?"},
    {kTextLinkCaption, "Follow Link"},
};

}  // namespace

std::string HostText(int id) {
    const ResourceModule* module = TheShell().Module();
    if (module != nullptr && module->Find(kStringResource, uint16_t(id))) {
        return LoadResString(module, id);
    }
    for (const auto& [known, text] : kBuiltIn) {
        if (known == id) {
            return text;
        }
    }
    return {};
}

}  // namespace vel::views
