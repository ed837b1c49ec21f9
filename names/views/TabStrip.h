#pragma once

#include <cstdint>
#include <functional>

#include <velcore/HostViewPane.h>

namespace names {

// The index tabs along the top of a list or a card: the 26 letters, and in the list
// the checked tab (a check mark) and the found tab ("?"). The strip holds the
// selected tab's code: a letter, kCheckedTab, kFoundTab or kNoTab.
class TabStrip : public vel::HostViewPane {
public:
    static constexpr int16_t kNoTab = 0;
    static constexpr int16_t kCheckedTab = 1;
    static constexpr int16_t kFoundTab = 2;
    static constexpr int kLetterCount = 26;

    TabStrip(vel::HostView& view, vel::Rect frame, bool withExtraTabs);

    int TabCount() const { return withExtras_ ? kLetterCount + 2 : kLetterCount; }
    int16_t Selected() const { return selected_; }
    void Select(int16_t code);
    // The next and previous tab by the strip's rule; the code stays when there is none.
    int16_t NextOf(int16_t code) const;
    int16_t PreviousOf(int16_t code) const;
    // The tab under a point; kNoTab when none.
    int16_t TabAt(vel::Point point) const;
    static int16_t CodeAt(int index);

    // The left edge of tab index (0-based) of count tabs across width: each is
    // width / count wide, and the pixels left over go one each to the rightmost tabs.
    static int TabLeft(int index, int width, int count);

    // A press on a tab: the owner decides what it does.
    std::function<void(int16_t code)> onPress;

    void Draw(vel::HostPort& port, vel::Rect area) override;
    bool Press(const vel::HostEvent& event) override;

    // The list's check mark: short vertical strokes falling, then rising to the right.
    static void DrawCheckMark(vel::HostPort& port, vel::Rect box);

private:
    int IndexOf(int16_t code) const;

    bool withExtras_;
    int16_t selected_ = 'A';
};

}  // namespace names
