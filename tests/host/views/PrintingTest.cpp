/*
 * Prints small test pages to the headless printer and inspects the jobs it recorded. A job asks
 * the pages whether another is due, hands each a port, and ends as finished or aborted; the tests
 * then read titles, drawing operations and messages back. Page layout is given in points and
 * turned into device pixels by ToDevice, so the expected positions depend on the resolution and
 * the margins.
 */
#include <gtest/gtest.h>

#include <string>

#include "ViewsFixture.h"
#include "velcore/HostPort.h"
#include "velcore/HostPrintJob.h"
#include "velcore/HostPrintable.h"
#include "velcore/HostPrinter.h"
#include "velcore/RectMath.h"

namespace vel::test {
namespace {

// Pages that say which they are; the one numbered failAt raises.
class CountedPages : public HostPrintable {
public:
    // A failAt of 0 never raises, because the count is already 1 when it is first compared.
    explicit CountedPages(int pages, int failAt = 0) : pages_(pages), failAt_(failAt) {}
    // The count is never set back, so one object serves one job.
    bool HasNextPage() const override { return printed_ < pages_; }
    void PrintPage(HostPort& port) override {
        // Counted before the check, so the raised message names the page being printed.
        ++printed_;
        if (printed_ == failAt_) {
            RaiseError(kErrBadArgument, nullptr, "page " + std::to_string(printed_));
        }
        port.SetFont(PrintFont(12));
        const Rect at = ToDevice(MakeRect(10, 10, 100, 30));
        port.DrawText(Point{at.left, at.top}, "page " + std::to_string(printed_));
        DrawGuides(port);
    }

private:
    int pages_;
    int failAt_;
    int printed_ = 0;
};

class PrintingTest : public ViewsTest {
protected:
    HeadlessPrinter& Printer() { return Front().Printing(); }
};

TEST_F(PrintingTest, AJobGivesEveryPageAPortAtThePrintersResolution) {
    Printer().SetDpi(300);
    CountedPages pages(3);
    HostPrintJob job(ThePrinter(), "MyCal.CL");
    ASSERT_TRUE(job.Run(pages));
    ASSERT_EQ(Printer().Jobs().size(), 1u);
    const HeadlessPrinter::Job& printed = *Printer().Jobs()[0];
    EXPECT_EQ(printed.title, "MyCal.CL");
    EXPECT_TRUE(printed.finished);
    ASSERT_EQ(printed.pages.size(), 3u);
    const HeadlessPort::Op* text = printed.pages[2]->FindText("page 3");
    ASSERT_NE(text, nullptr);
    // 8.5 x 11 is the sheet's printable part: 10 points in from a quarter-inch margin.
    EXPECT_EQ(text->at, (Point{int16_t(75 + 41), int16_t(75 + 41)}));
    // A 12-point font is 50 pixels high at 300 dpi on the headless metrics.
    EXPECT_EQ(printed.pages[2]->MeasureFont(pages.PrintFont(12)).ascent, 50);
}

// Run reports both failures by returning false; the error raised by a page does not leave it. The
// first job breaks on its second page, the other when the device stops after one, so Pages() is 1.
TEST_F(PrintingTest, AFailingPageOrDeviceAbortsTheJobAndTellsTheUser) {
    CountedPages raising(5, 2);
    HostPrintJob job(ThePrinter(), "a");
    EXPECT_FALSE(job.Run(raising));
    EXPECT_FALSE(Printer().Jobs().back()->finished);
    EXPECT_NE(Dialogs().LastMessage().find("page 2"), std::string::npos);

    Printer().FailAfterPages(1);
    CountedPages two(2);
    HostPrintJob stopped(ThePrinter(), "b");
    EXPECT_FALSE(stopped.Run(two));
    EXPECT_EQ(stopped.Pages(), 1);
    EXPECT_NE(Dialogs().LastMessage().find("could not be printed: the printer stopped"),
              std::string::npos);

    Printer().SetAvailable(false);
    // With no printer available the job is refused at the start, before there is a page to print.
    EXPECT_FALSE(ThePrinter().Begin("c"));
}

TEST_F(PrintingTest, PaperSizesLieOnTheSheetWithGuidesOnlyForSmallOnes) {
    struct Case {
        int size;
        bool landscape;
        int16_t width;
        int16_t height;
    };
    // Sizes are in points. The 4 x 6 card is 4 * 72 = 288 by 6 * 72 = 432, in full. The full sheet
    // loses a quarter inch on each side: 612 - 36 = 576 by 792 - 36 = 756. Landscape swaps the
    // two, and the unknown size 7 falls back to the full sheet.
    const Case cases[] = {
        {0, false, 216, 432}, {1, false, 288, 432}, {2, false, 360, 576}, {2, true, 576, 360},
        {3, false, 576, 756}, {3, true, 756, 576},  {7, false, 576, 756},  // outside: 8.5 x 11
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.landscape ? " landscape" : " portrait"));
        Printer().SetLandscape(c.landscape);
        CountedPages page(1);
        page.SetPaperSize(c.size);
        page.SetGuides(true);
        ASSERT_TRUE(HostPrintJob(ThePrinter(), "x").Run(page));
        EXPECT_EQ(page.PageWidth(), c.width);
        EXPECT_EQ(page.PageHeight(), c.height);
        EXPECT_EQ(page.HeaderRect().bottom, page.BodyRect().top);
        EXPECT_EQ(page.BodyRect().bottom, c.height);
        // Small pages are centred on the sheet and get eight guides at their corners.
        const HeadlessPort& port = *Printer().Jobs().back()->pages[0];
        size_t lines = 0;
        for (const HeadlessPort::Op& op : port.Ops()) {
            // The test pages draw no lines of their own, so each line found is a guide.
            lines += op.kind == HeadlessPort::OpKind::kLine ? 1 : 0;
        }
        EXPECT_EQ(lines, page.Paper() == HostPrintable::k85x11 ? 0u : 8u);
        const Rect onSheet = page.ToDevice(MakeRect(0, 0, page.PageWidth(), page.PageHeight()));
        const Rect paper = ThePrinter().PaperRect();
        if (page.Paper() != HostPrintable::k85x11) {
            // An odd number of spare pixels can't be halved evenly, so the margins may differ by
            // one.
            EXPECT_NEAR(onSheet.left - paper.left, paper.right - onSheet.right, 1);
            EXPECT_NEAR(onSheet.top - paper.top, paper.bottom - onSheet.bottom, 1);
        }
    }
    EXPECT_STREQ(HostPrintable::PaperName(1), "4 x 6");
    EXPECT_STREQ(HostPrintable::PaperName(-1), "8.5 x 11");
}

}  // namespace
}  // namespace vel::test
