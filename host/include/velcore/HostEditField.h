#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "velcore/Colour.h"
#include "velcore/Export.h"
#include "velcore/HostFont.h"
#include "velcore/HostViewPane.h"

namespace vel {

// The model of a text field: its text, selection, limits, font and colours. The
// desktop front end shows a native editor over the frame (FrontEnd::TextFieldOpened)
// and reports the user's editing back (UserEdited); in headless runs the field takes
// typed keys itself. Positions are byte offsets into the UTF-8 text, always at the
// start of a character.
//
// The one-line field commits on Enter or character 30 and cancels on Escape; what
// that does is the owner's (onCommit, onCancel). Tab and other keys it does not use
// go on to its parent.
class VEL_EXPORT HostEditField : public HostViewPane {
public:
    HostEditField(HostView& view, Rect frame, std::string_view text = {});
    ~HostEditField() override;

    virtual bool IsMultiLine() const { return multiLine_; }

    const std::string& Text() const { return text_; }
    // Replaces the text (cut to the maximum length) and selects nothing, with the
    // caret at the end.
    void SetText(std::string_view text);
    size_t SelectionStart() const { return selStart_; }
    size_t SelectionEnd() const { return selEnd_; }
    // Clamped to the text and moved back to a character's start.
    void SetSelection(size_t start, size_t end);
    void SelectAll() { SetSelection(0, text_.size()); }
    std::string SelectedText() const;
    // Replaces the selection with text as typed: characters outside the allowed set
    // are refused, and nothing goes beyond the maximum length. Returns the bytes taken.
    size_t Insert(std::string_view text);

    // 0 = no limit, in bytes.
    size_t MaxLength() const { return maxLength_; }
    void SetMaxLength(size_t maxLength);
    // The characters that may be typed (UTF-8); empty = any.
    const std::string& AllowedCharacters() const { return allowed_; }
    void SetAllowedCharacters(std::string_view allowed) { allowed_ = allowed; }

    const HostFont& Font() const { return font_; }
    void SetFont(const HostFont& font);
    Colour TextColour() const { return textColour_; }
    Colour BackColour() const { return backColour_; }
    void SetColours(Colour text, Colour back);

    // The owner's answers to the commit and cancel keys. Either may remove the field.
    std::function<void()> onCommit;
    std::function<void()> onCancel;
    // After every change of text (typed or set).
    std::function<void()> onChange;

    // The front end's report of the user's editing in the native widget: the whole
    // text and selection; the limits are applied as for Insert.
    void UserEdited(std::string_view text, size_t selStart, size_t selEnd);

    // Typed characters, Backspace, Delete, Left, Right, Home, End; Enter and character
    // 30 commit, Escape cancels.
    bool Key(const HostEvent& event) override;
    bool Press(const HostEvent& event) override;
    bool AcceptsFocus() const override { return true; }
    void FocusChanged(bool focused) override;
    // Draws the text when no native editor shows it (headless, printing).
    void Draw(HostPort& port, Rect area) override;
    bool CanEdit(EditCommand command) const override;
    void DoEdit(EditCommand command) override;

protected:
    // For the multi-line editor, which the front end must know as one from the start.
    HostEditField(HostView& view, Rect frame, std::string_view text, bool multiLine);
    void FrameChanged(Rect oldFrame) override;
    // Tells the front end and onChange.
    void Changed();
    // Keys of the multi-line editor come here before the one-line rules.
    virtual bool EditingKey(const HostEvent& event);

private:
    bool Accepts(std::string_view character) const;
    // The characters of typed that may go in with `room` bytes left.
    std::string Filter(std::string_view typed, size_t room) const;
    void DeleteSelectionOr(int direction);
    void MoveCaret(size_t to);
    void TellFrontEnd();

    bool multiLine_ = false;
    std::string text_;
    size_t selStart_ = 0;
    size_t selEnd_ = 0;
    size_t maxLength_ = 0;
    std::string allowed_;
    HostFont font_;
    Colour textColour_ = kBlack;
    Colour backColour_ = kWhite;
};

}  // namespace vel
