#pragma once

#include <cstdint>
#include <string>

#include <velcore/HostApp.h>

namespace names {

class AddressBookDocument;

// The names' application object: the Names menu, the launch button that shows the
// list, the labels the user gives the first phone, the second phone and the custom
// field, and the preference page where they are set.
class RoloApp : public vel::HostApp {
public:
    static constexpr const char* kSection = "Names";

    explicit RoloApp(MiniAppInfo& descriptor);
    ~RoloApp() override;

    // The application the host made from this plug-in; null without a host.
    static RoloApp* Current() { return current_; }

    void DocumentClosing(vel::HostDocument& doc) override;
    int16_t NewDocument(const std::string& path, int32_t flags) override;
    int16_t OpenDocument(const std::string& path) override;
    int16_t OpenDocumentWithOption(const std::string& path, int32_t arg) override;
    void InstallLaunchButtons(vel::HostDesktop& desktop) override;
    bool HasPreferencePage() const override { return true; }
    vel::HostImage AppIcon() const override;
    std::string AppTitle(int16_t code) const override;
    void FillPreferencePage(vel::HostLayoutPage& page) override;
    bool ReadPreferencePage(vel::HostLayoutPage& page) override;
    int16_t DocumentKind(std::string& extension, std::string& name, int16_t& flag) const override;
    void SavePreferences() override;
    void LoadPreferences() override;
    int16_t CreateDefaultDocument() override;

    // Show Names List and the launch button: the list of the current address book,
    // else of the first open one, else of the one the host opens.
    void ShowList();

    // The label of a field as the card, the columns and the menus show it: the user's
    // for the phones and the custom field, else the string table's.
    std::string FieldLabel(int field) const;
    const std::string& CustomLabel() const { return customLabel_; }
    const std::string& Phone1Label() const { return phone1Label_; }
    const std::string& Phone2Label() const { return phone2Label_; }
    void SetLabels(std::string custom, std::string phone1, std::string phone2);

    // The address book whose window was active last; null when it closed.
    AddressBookDocument* currentDocument = nullptr;

private:
    // The text of a label preference as a 34-byte buffer holds it; an empty one is
    // the string table's default.
    std::string LabelOrDefault(std::string_view text, uint16_t defaultString) const;

    static RoloApp* current_;

    // While Show Names List has the host open an address book.
    bool listWanted_ = false;

    std::string customLabel_;
    std::string phone1Label_;
    std::string phone2Label_;
};

}  // namespace names
