/*
 * Counts a note as empty when its text field is missing or empty.
 */
#include "core/Note.h"

namespace notes {

bool Note::IsEmpty() const {
    const std::string* text = Data().Find(vel::kTextTag);
    return text == nullptr || text->empty();
}

}  // namespace notes
