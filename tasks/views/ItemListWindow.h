#pragma once

#include <cstdint>
#include <string>

#include <velcore/HostView.h>

namespace vel {
class HostHeaderBar;
}

namespace tasks {

class ToDoDocument;
class ToDoListView;

// What the To-Do and Archive windows share: a header over the list of one kind of
// items, the sort command with its menu items, the settings block the window keeps
// in its file, and the rebuilding of its list.
class ItemListWindow : public vel::HostView {
public:
    ItemListWindow(ToDoDocument& document, uint16_t windowId, vel::Rect savedFrame);
    ~ItemListWindow() override;

    ToDoDocument& ToDo() const;
    ToDoListView& List() const { return *list_; }
    int16_t SortCommand() const { return sortCommand_; }

    // Menu 1100 positions 10-12: sorts by priority, status or due date, building the
    // list again without archiving or deleting anything.
    void SortBy(int16_t sortCommand);
    // The list again from the file, with the window's pass when runPass is set.
    virtual void RebuildList(bool runPass);
    // Selects the record's row; false when the list has none.
    bool Reveal(const vel::RecordPtr& record);

    void Activated() override;
    void Deactivated() override;
    void CameToFront(FrontNotice notice) override;
    bool EndEdit() override;

protected:
    // Reads the settings block, builds the header and the list. Called by the
    // windows' constructors once their own fields are set.
    void Build(vel::HostHeaderBar& header, ToDoListView& list);
    // The window's settings block in its file, and its contents.
    virtual int SettingsBlock() const = 0;
    virtual void ReadSettings(std::string_view bytes) = 0;
    virtual std::string Settings() const = 0;
    // The menu items the window binds while it is active, besides the sort items.
    virtual void BindMenus();
    void Resized() override;
    void NoteCurrentDocument();
    // Writes the window's settings block; the windows' destructors call it.
    void WriteSettings();

    int16_t sortCommand_ = 10;

private:
    void CheckSortItems();

    ToDoListView* list_ = nullptr;
    vel::HostHeaderBar* header_ = nullptr;
};

}  // namespace tasks
