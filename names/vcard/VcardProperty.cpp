/*
 * Looks up and edits the parameters of one content line, kept as a short list in file order and
 * searched from the front. Parameter names are compared exactly, so callers pass them in upper
 * case; TYPE values are compared without regard to case.
 */
#include "vcard/VcardProperty.h"

#include <algorithm>

#include "vcard/VcardText.h"

namespace names {

// The pointer goes into parameters and is good only until Add or Remove changes that list.
const VcardProperty::Parameter* VcardProperty::Find(std::string_view parameter) const {
    for (const Parameter& p : parameters) {
        if (p.name == parameter) {
            return &p;
        }
    }
    return nullptr;
}

bool VcardProperty::HasType(std::string_view type) const {
    const Parameter* types = Find("TYPE");
    if (types == nullptr) {
        return false;
    }
    return std::any_of(types->values.begin(), types->values.end(),
                       [&](const std::string& value) { return VcardText::SameWord(value, type); });
}

std::string VcardProperty::First(std::string_view parameter) const {
    const Parameter* p = Find(parameter);
    return p == nullptr || p->values.empty() ? std::string() : p->values.front();
}

// Repeated names gather in one parameter: TYPE=home;TYPE=fax ends as a single TYPE with the values
// home and fax.
void VcardProperty::Add(std::string parameter, std::string value) {
    for (Parameter& p : parameters) {
        if (p.name == parameter) {
            p.values.push_back(std::move(value));
            return;
        }
    }
    parameters.push_back({std::move(parameter), {std::move(value)}});
}

void VcardProperty::Remove(std::string_view parameter) {
    std::erase_if(parameters, [&](const Parameter& p) { return p.name == parameter; });
}

}  // namespace names
