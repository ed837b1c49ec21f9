/*
 * Maps popup positions to print layouts, and layouts to the kind string their templates carry.
 */
#include "printing/NamesLayout.h"

#include "core/NameIds.h"

namespace names {

// The range check comes before the cast: 5 gives kEnvelope, while -1 and 6 give kAddressBook.
NamesLayout LayoutAt(int position) {
    return position >= 0 && position < kLayoutCount ? NamesLayout(position)
                                                     : NamesLayout::kAddressBook;
}

std::string LayoutKind(const vel::ResourceModule* module, NamesLayout layout) {
    switch (layout) {
        case NamesLayout::kAddressBook:
            return vel::LoadResString(module, kStringKindAddressBook);
        case NamesLayout::kContacts:
            return vel::LoadResString(module, kStringKindContacts);
        case NamesLayout::kLabels:
            return vel::LoadResString(module, kStringKindLabels);
        case NamesLayout::kEnvelope:
            return vel::LoadResString(module, kStringKindEnvelope);
        // These two use no template, so they leave the switch for the empty string.
        case NamesLayout::kNameList:
        case NamesLayout::kFax:
            break;
    }
    return {};
}

}  // namespace names
