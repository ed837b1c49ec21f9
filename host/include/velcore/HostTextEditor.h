#pragma once

#include <string>
#include <string_view>

#include "velcore/Export.h"
#include "velcore/HostEditField.h"

namespace vel {

// The multi-line text editor (a note's body, the Event Window's text, a card's
// notes). Line breaks in its text are CR LF; Enter types one, and the front end
// converts to and from its own line ends. It has no commit or cancel keys.
class VEL_EXPORT HostTextEditor : public HostEditField {
public:
    HostTextEditor(HostView& view, Rect frame);

    bool IsMultiLine() const override { return true; }
    // Draws the text wrapped in the frame.
    void Draw(HostPort& port, Rect area) override;

protected:
    bool EditingKey(const HostEvent& event) override;
};

// The editor operations by the names the plug-ins call. CreateTextEditor makes an
// editor as a child of parent with the font and colours, and returns it (owned by
// parent).
VEL_EXPORT HostTextEditor& CreateTextEditor(HostViewPane& parent, Rect frame, const HostFont& font,
                                            Colour text, Colour back);
VEL_EXPORT void EditorSetText(HostTextEditor& editor, std::string_view text);
VEL_EXPORT std::string EditorGetText(const HostTextEditor& editor);

}  // namespace vel
