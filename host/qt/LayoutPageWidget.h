#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <velcore/LayoutPage.h>

class QButtonGroup;

namespace vel::qt {

class PictureBook;

// The native controls of a page built from a layout (a preference page, a layout
// dialog), each at its layout rectangle and numbered as the layout numbers them.
// What the user does goes to Actions; the defaults change the page's controls
// directly, as a preference page wants. Sync shows the controls' state again.
class LayoutPageWidget : public QWidget {
public:
    struct Actions {
        // A push button, check box, picture button, or button `button` of a radio
        // group (from 1).
        std::function<void(int number, int button)> press;
        // A popup's item, from 1.
        std::function<void(int number, int position)> choose;
        // The whole new text of an edit field.
        std::function<void(int number, const std::string& text)> type;
        // Held picture buttons (repeating steps); optional.
        std::function<void(int number)> hold;
        std::function<void()> release;
        // A popup's item captions; the default reads the popup record's menu.
        std::function<std::vector<std::string>(int number)> popupItems;
        // Whether a control is enabled; the default says yes.
        std::function<bool(int number)> enabled;
        // Whether item position (from 1) of a popup may be chosen; all when unset.
        std::function<bool(int number, int position)> popupItemEnabled;
        // Whether button `button` of a radio group may be chosen; all when unset.
        std::function<bool(int number, int button)> buttonEnabled;
    };

    LayoutPageWidget(HostLayoutPage& page, const ResourceModule* module, PictureBook& pictures,
                     QWidget* parent = nullptr);
    // The actions of a layout dialog; call before Build.
    void SetActions(Actions actions);
    // Makes the widgets of the page's controls.
    void Build();
    void Sync();

    HostLayoutPage& Page() const { return page_; }
    // The widget of control number (and radio button `button`); null when none.
    QWidget* Widget(int number, int button = 0) const;
    // The rectangle the layout's items cover.
    QRect ItemsBounds() const;

    // The default actions on the page itself.
    static Actions PageActions(HostLayoutPage& page, const ResourceModule* module);

private:
    void Add(HostControl& control);
    QWidget* Make(HostControl& control, int number);
    void WidenTexts();

    HostLayoutPage& page_;
    const ResourceModule* module_;
    PictureBook& pictures_;
    Actions actions_;
    std::map<std::pair<int, int>, QWidget*> widgets_;
    std::map<int, QButtonGroup*> groups_;
    bool syncing_ = false;
};

}  // namespace vel::qt
