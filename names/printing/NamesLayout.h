#pragma once

#include <string>

#include <velcore/ResourceModule.h>

namespace names {

// The print layouts, by their position in the print dialog's layout popup.
enum class NamesLayout : int {
    kAddressBook = 0,
    kContacts = 1,
    kNameList = 2,
    kLabels = 3,
    kFax = 4,
    kEnvelope = 5
};
inline constexpr int kLayoutCount = 6;

// The layout at a popup position; a position outside the popup reads as Address Book.
NamesLayout LayoutAt(int position);

// Whether the layout prints each card through a print template.
constexpr bool UsesTemplate(NamesLayout layout) {
    return layout == NamesLayout::kAddressBook || layout == NamesLayout::kContacts ||
           layout == NamesLayout::kLabels || layout == NamesLayout::kEnvelope;
}

// The "kind" a template of the layout names (strings 5603-5606); empty for the
// layouts that use no template.
std::string LayoutKind(const vel::ResourceModule* module, NamesLayout layout);

}  // namespace names
