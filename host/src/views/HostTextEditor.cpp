/*
 * Makes an edit field in which Return breaks the line and the text is drawn wrapped, with plain
 * functions to create one and to read or set its text.
 */
#include "velcore/HostTextEditor.h"

#include "velcore/HostPort.h"
#include "velcore/RectMath.h"

namespace vel {

HostTextEditor::HostTextEditor(HostView& view, Rect frame) : HostEditField(view, frame, {}, true) {}

bool HostTextEditor::EditingKey(const HostEvent& event) {
    // Either the key code or the character is enough to recognise Return. The break goes in as two
    // characters, and true tells the caller that the key is used up.
    if (event.keyCode == HostEvent::kKeyReturn || event.character == HostEvent::kCharReturn) {
        Insert("\r\n");
        return true;
    }
    return false;
}

void HostTextEditor::Draw(HostPort& port, Rect /*area*/) {
    const Rect frame = Frame();
    port.FillRect(frame, BackColour());
    port.SetFont(Font());
    port.SetForeColour(TextColour());
    // The small inset keeps the text off the edges of the filled background.
    port.DrawWrappedText(InsetRect(frame, 2, 1), Text());
}

HostTextEditor& CreateTextEditor(HostViewPane& parent, Rect frame, const HostFont& font,
                                 Colour text, Colour back) {
    HostTextEditor& editor = parent.MakePane<HostTextEditor>(frame);
    editor.SetFont(font);
    editor.SetColours(text, back);
    return editor;
}

void EditorSetText(HostTextEditor& editor, std::string_view text) {
    editor.SetText(text);
}

std::string EditorGetText(const HostTextEditor& editor) {
    return editor.Text();
}

}  // namespace vel
