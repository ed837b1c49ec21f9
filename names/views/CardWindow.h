#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <velcore/HostView.h>
#include <velcore/Layout.h>
#include <velcore/RecordAccessor.h>

namespace vel {
class HostEditField;
class HostPictureButton;
}  // namespace vel

namespace names {

class AddressBookDocument;
class TabStrip;

// A card window (template 2001): one card laid out like a paper card, its sixteen
// fields in their places (layout 3014), the check box, its own tab strip and arrows to
// leaf through the cards in the list's order. A click on a field edits it; Tab and
// Shift+Tab go through the fields in number order; Escape leaves the stored text as
// it was. A card left without text is deleted when the window moves on or closes.
class CardWindow : public vel::HostView {
public:
    // card null: a new card.
    CardWindow(AddressBookDocument& document, vel::Rect savedFrame, const vel::RecordPtr& card,
               bool isNew = false);
    ~CardWindow() override;

    AddressBookDocument& Book() const { return book_; }
    vel::RecordId CardId() const;
    const vel::RecordPtr& CardRecord() const { return card_.RecordRef(); }
    int EditedField() const { return edited_; }
    vel::HostEditField* Editor() const { return editor_; }
    TabStrip& Tabs() const { return *tabs_; }

    // Starts editing field (1-16), storing the one being edited first.
    void EditField(int field);
    // Ends the edit, storing its text or not.
    void StopEditing(bool store);
    void ToggleChecked();
    // New Name: a new card, unless this one is empty.
    void NewCard();
    // The next or previous card of the current order; nothing at either end.
    void Step(int direction);
    // The first card at or after the tab's letter.
    void GoToTab(int16_t code);
    // Stamps the date and time into the notes.
    void Stamp();
    // Commits the card, or deletes it when it is empty: what leaving it does.
    void Finish();
    // File > Print: the print dialog, with this card as its third choice.
    void Print();
    // The place of field (1-16) or of the check box (0) in the window.
    vel::Rect FieldRect(int field) const;

    void Activated() override;
    void Deactivated() override;
    bool EndEdit() override;
    std::string WindowName(bool fileForm) const override;

protected:
    void Draw(vel::HostPort& port, vel::Rect area) override;
    bool UnhandledEvent(const vel::HostEvent& event) override;
    void Resized() override;

private:
    void ShowCard(const vel::RecordPtr& card, bool isNew);
    void Leave();
    // Commits the card when it changed or is new; a new card joins the list.
    void Commit();
    void UpdateTab(bool isNew);
    int FieldAt(vel::Point point) const;
    // Card units to pixels: the window's scale (15 shows them as listed).
    int16_t Scaled(int units) const;

    AddressBookDocument& book_;
    vel::RecordAccessor card_;
    int edited_ = 0;
    bool newCard_ = false;
    vel::HostEditField* editor_ = nullptr;
    TabStrip* tabs_ = nullptr;
    vel::HostPictureButton* previous_ = nullptr;
    vel::HostPictureButton* next_ = nullptr;
    vel::HostPictureButton* stamp_ = nullptr;
    int scale_ = 15;
    // The card's places (layout 3014), in card units.
    vel::Layout places_;
};

}  // namespace names
