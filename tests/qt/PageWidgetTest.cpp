// The native controls of a layout page: captions fitted to their room, and the
// fields' limits.
#include <QLabel>
#include <QLineEdit>

#include "FontBook.h"
#include "Gestures.h"
#include "LayoutPageWidget.h"
#include "PictureBook.h"
#include "QtFixture.h"
#include "velcore/LayoutPage.h"

namespace vel::qt::test {
namespace {

class PageWidgetTest : public QtTest {
protected:
    // The base fixture has already opened the test module by the time this body runs, so Module()
    // can supply the layout.
    PageWidgetTest() { LoadLayout(page, 3014, Module()); }
    HostLayoutPage page;
    PictureBook pictures;
};

TEST_F(PageWidgetTest, TheLabelsOfAColumnOfFieldsShareTheirFontWhenOneMustShrink) {
    LayoutPageWidget widget(page, Module(), pictures);
    widget.Build();
    // Gives the pixel size of a numbered control's label. A control that is no label fails the
    // expectation and reads as 0, so the test goes on without touching a null pointer.
    auto pixels = [&](int number) {
        auto* label = qobject_cast<QLabel*>(widget.Widget(number));
        EXPECT_NE(label, nullptr);
        return label != nullptr ? label->font().pixelSize() : 0;
    };
    const int heading = pixels(1);
    EXPECT_LT(pixels(4), heading) << "the wide label gets smaller";
    EXPECT_EQ(pixels(2), pixels(4)) << "and the one above it with it";
    EXPECT_EQ(heading, FontBook::PixelSize(9)) << "a caption with no field beside it stays";
}

TEST_F(PageWidgetTest, AKeyTheFieldRefusesBeeps) {
    SetEditMaxLength(LayoutControl(page, 3), 3);
    SetEditCharset(LayoutControl(page, 3), "0123456789");
    LayoutPageWidget widget(page, Module(), pictures);
    widget.Build();
    auto* field = qobject_cast<QLineEdit*>(widget.Widget(3));
    ASSERT_NE(field, nullptr);
    struct Case {
        const char* typed;
        const char* holds;
        int beeps;
    };
    // The cases build on each other: 123 fills the field to its limit of 3, so the 4 that follows
    // is refused with one beep.
    for (const Case& c : {Case{"123", "123", 0}, Case{"4", "123", 1}}) {
        SCOPED_TRACE(c.typed);
        const int before = Front().Beeps();
        Gestures::Type(*field, c.typed);
        EXPECT_EQ(page.Control(3)->Text(), c.holds);
        EXPECT_EQ(Front().Beeps() - before, c.beeps);
    }
    // Without this the field would still be full, and the digits typed next would be refused as
    // well.
    field->clear();
    const int before = Front().Beeps();
    // Both digits are taken and the x is refused, leaving 12 and one beep.
    Gestures::Type(*field, "1x2");
    EXPECT_EQ(page.Control(3)->Text(), "12");
    EXPECT_EQ(Front().Beeps() - before, 1) << "a letter in a number";
}

}  // namespace
}  // namespace vel::qt::test
