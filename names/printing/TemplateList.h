#pragma once

#include <string>
#include <vector>

#include <velcore/ResourceModule.h>

#include "printing/NamesLayout.h"

namespace names {

// The print templates (".PBG" files) a layout can use.
class TemplateList {
public:
    struct Entry {
        std::string type;  // the name the print dialog lists
        std::string path;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // The folder family of the address book's templates under the host's folders.
    static constexpr const char* kFamily = "names";

    // The templates of the layout's kind in the host's template folders (the user's
    // first), ordered by their names. A user's file hides an installed one of the same
    // file name; a file that cannot be read is left out and said on the diagnostic
    // output; a file without a "type" or of another kind is not listed. Empty for the
    // layouts that use no template.
    static std::vector<Entry> Find(const vel::ResourceModule* module, NamesLayout layout);
    // The same in the folders given.
    static std::vector<Entry> FindIn(const std::vector<std::string>& folders,
                                     const vel::ResourceModule* module, NamesLayout layout);
    // Every template of every layout, ordered by name (velcore-names --list-templates).
    static std::vector<std::pair<Entry, NamesLayout>> FindAll(const vel::ResourceModule* module);
};

}  // namespace names
