#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "velcore/HostEditField.h"
#include "velcore/HostListBox.h"
#include "velcore/HostPort.h"
#include "velcore/RectMath.h"

namespace vel::test {
namespace {

// A line showing its record's text, which tells what reached it.
class TextLine : public HostListEntry {
public:
    // The log is borrowed, not owned, and may be null, in which case nothing is noted.
    explicit TextLine(RecordPtr record, std::vector<std::string>* log = nullptr)
        : HostListEntry(std::move(record)), log_(log) {}
    // The text is read from the record on each call, so a changed record shows and sorts by its
    // new text at once.
    std::string Text() const { return RecordAccessor(Record()).GetRecordText(); }
    void Draw(HostPort& port, Rect frame) override {
        port.DrawText(Point{int16_t(frame.left + 14), int16_t(frame.top + 2)}, Text());
    }
    // A press on the text (x from 50) edits it in place.
    bool Press(const HostEvent& event) override {
        Note("press " + Text());
        // The position is in the window's coordinates, not the line's. A press further left is
        // still used, but opens no field.
        if (event.where.x >= 50) {
            OpenEditField(Frame(), Text());
        }
        return true;
    }
    bool DoublePress(const HostEvent&) override {
        Note("double " + Text());
        return true;
    }
    bool Key(const HostEvent& event) override {
        Note("key " + std::to_string(event.character) + " " + Text());
        return true;
    }

protected:
    // The new text is only noted and not written to the record, so the line goes on showing its
    // old text.
    void EditCommitted(std::string_view text) override { Note("commit " + std::string(text)); }
    void EditCancelled() override { Note("cancel " + Text()); }

private:
    void Note(const std::string& what) {
        if (log_ != nullptr) {
            log_->push_back(what);
        }
    }
    std::vector<std::string>* log_;
};

// Lines in the order of their texts' first letters; texts starting with "x" do not
// belong.
class LetterList : public HostListBox {
public:
    LetterList(HostView& view, Rect frame, std::vector<std::string>& log)
        : HostListBox(view, frame, true), log_(log) {}
    // Only the first characters count, so "b1" and "b2" compare equal and their order depends on
    // arrival. The casts require that the list holds nothing but TextLine entries.
    int Compare(const HostListEntry& a, const HostListEntry& b) const override {
        const char x = static_cast<const TextLine&>(a).Text()[0];
        const char y = static_cast<const TextLine&>(b).Text()[0];
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A record without the text field is accepted. That test has to come first, because the second
    // one dereferences what Find returns.
    bool Accepts(const HostRecord& record) const override {
        return record.Data().Find(kTextTag) == nullptr ||
               record.Data().Find(kTextTag)->front() != 'x';
    }

protected:
    bool PressOutside(const HostEvent& event) override {
        log_.push_back("outside at line " + std::to_string(LinePositionOf(event.where)));
        return true;
    }

private:
    std::vector<std::string>& log_;
};

class ListBoxTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        doc = &NewDocument();
        view = &Open<PlainView>(*doc);
        // Lines of 15 pixels (a 9-point font is 12 high) from y = 22.
        list = &view->MakePane<LetterList>(MakeRect(10, 20, 110, 100), log);
        // These margins put the lines at x 14 to 106 and y 22 to 98 within the list's frame.
        list->SetMargins({4, 2, 4, 2});
    }

    // The record is committed before its line is inserted. The list owns the line, so the returned
    // reference is good only until the line is removed or the list is cleared.
    TextLine& Add(const std::string& text) {
        return static_cast<TextLine&>(
            list->InsertSorted(std::make_unique<TextLine>(Committed(*doc, text), &log)));
    }
    std::string Order() const {
        std::string order;
        for (size_t i = 0; i < list->Count(); ++i) {
            order.append(order.empty() ? "" : " ")
                .append(static_cast<TextLine*>(list->At(i))->Text());
        }
        return order;
    }

    ViewsDocument* doc = nullptr;
    PlainView* view = nullptr;
    LetterList* list = nullptr;
    std::vector<std::string> log;
};

TEST_F(ListBoxTest, LinesGoWhereCompareSaysAfterThoseThatCompareEqual) {
    struct Case {
        const char* name;
        std::vector<std::string> inserted;
        const char* order;
    };
    const Case cases[] = {
        {"already in order", {"a1", "b1", "c1"}, "a1 b1 c1"},
        {"reversed", {"c1", "b1", "a1"}, "a1 b1 c1"},
        {"equal ones keep their arrival", {"b1", "a1", "b2", "a2", "b3"}, "a1 a2 b1 b2 b3"},
        {"one line", {"q1"}, "q1"},
    };
    // In the third case b2 goes behind b1, a2 between a1 and b1, and b3 to the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->Clear();
        for (const std::string& text : c.inserted) {
            Add(text);
        }
        EXPECT_EQ(Order(), c.order);
    }
    // Filling appends and sorts once at the end, stably.
    list->Clear();
    list->BeginFill();
    for (const char* text : {"c1", "a1", "c2", "b1"}) {
        // During a fill the same InsertSorted call just appends, which is why the order is
        // unsorted until EndFill.
        Add(text);
    }
    EXPECT_EQ(Order(), "c1 a1 c2 b1");
    list->EndFill();
    EXPECT_EQ(Order(), "a1 b1 c1 c2");
}

TEST_F(ListBoxTest, AtMostOneLineIsSelected) {
    TextLine& a = Add("a");
    TextLine& b = Add("b");
    list->Select(&a);
    // Selecting b must take the selection from a, with no explicit deselection in between.
    list->Select(&b);
    EXPECT_FALSE(a.IsSelected());
    EXPECT_TRUE(b.IsSelected());
    EXPECT_EQ(list->Selected(), &b);
    list->Select(nullptr);
    EXPECT_FALSE(b.IsSelected());
    EXPECT_EQ(list->Selected(), nullptr);

    list->Select(&a);
    list->Remove(a);
    EXPECT_EQ(list->Selected(), nullptr) << "a removed line takes the selection with it";
    EXPECT_EQ(list->Count(), 1u);
}

TEST_F(ListBoxTest, PointsFindTheirLineAndTheirLinePosition) {
    Add("a");
    Add("b");
    Add("c");  // lines at y 22-36, 37-51, 52-66
    struct Case {
        Point point;
        int line;
        int position;
    };
    const Case cases[] = {
        {{20, 22}, 0, 0},   {{20, 36}, 0, 0},  {{20, 37}, 1, 1}, {{105, 60}, 2, 2},
        {{20, 67}, -1, 3},  {{20, 97}, -1, 3},  // below the lines: the position after the last
        {{20, 21}, -1, 0},                      // in the top margin
        {{12, 40}, -1, 1},                      // in the left margin
        {{200, 40}, -1, 1},                     // outside the list
    };
    // LineAt demands a point on a line and gives -1 otherwise. LinePositionOf looks at the height
    // alone and keeps within 0 and the number of lines: y 40 gives (40 - 22) / 15 = 1 even outside
    // the list, and y 97 would give 5 but is held at 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.point.x << ", " << c.point.y << ")");
        EXPECT_EQ(list->LineAt(c.point), c.line);
        EXPECT_EQ(list->LinePositionOf(c.point), c.position);
    }
    EXPECT_EQ(list->LineRect(1), MakeRect(14, 37, 106, 52));
}

TEST_F(ListBoxTest, PressesAndKeysReachTheLines) {
    Add("a");
    Add("b");
    TextLine& b = static_cast<TextLine&>(*list->At(1));
    // y 40 is on line b, and x 60 is past the 50 from which a press starts an edit.
    Front().Click(view->Key(), {60, 40});
    EXPECT_EQ(list->Selected(), &b);
    EXPECT_TRUE(b.IsEditing());
    // The open edit field has the focus, so Escape goes to it and cancels the edit instead of
    // reaching the line as a key.
    Front().PressKey(view->Key(), HostEvent::kKeyEscape, HostEvent::kCharEscape);
    // A double click delivers a plain press first, then the double press. At x 20 neither opens an
    // edit field.
    Front().DoubleClick(view->Key(), {20, 25});
    // y 90 is below both lines, so the list itself gets the press and reports position 2, the one
    // after the last line.
    Front().Click(view->Key(), {20, 90});
    // Up moves the selection; a key the list does not use goes to the selected line.
    list->Select(&b);
    Front().PressKey(view->Key(), HostEvent::kKeyUp);
    // The Up key was used by the list to select a, so a receives the z, which is character 122.
    Front().Type(view->Key(), "z");
    EXPECT_EQ(log, (std::vector<std::string>{"press b", "cancel b", "press a", "double a",
                                             "outside at line 2", "key 122 a"}));
}

TEST_F(ListBoxTest, AnInPlaceEditTakesTypedTextAndCommitsOnEnterOrCharacter30) {
    for (uint32_t commitKey :
         {uint32_t(HostEvent::kCharReturn), uint32_t(HostEvent::kCharCommit)}) {
        SCOPED_TRACE(commitKey);
        log.clear();
        list->Clear();
        Add("a");
        Front().Click(view->Key(), {60, 25});
        ASSERT_EQ(Front().OpenTextFields().size(), 1u);
        HostEditField& field = *Front().OpenTextFields()[0];
        EXPECT_TRUE(field.HasFocus());
        // The field opens with the line's text and the caret behind it, so typing "bc" makes
        // "abc".
        Front().Type(view->Key(), "bc");
        // With key code 0, the character alone must trigger the commit.
        Front().PressKey(view->Key(), 0, commitKey);
        EXPECT_EQ(log.back(), "commit abc");
        // The commit is reported at once, but the field closes only when pending work runs. The
        // reference to it must not be used after this.
        host.RunPending();
        EXPECT_TRUE(Front().OpenTextFields().empty()) << "the field closes after its commit";
        EXPECT_FALSE(list->At(0)->IsEditing());
    }
}

TEST_F(ListBoxTest, ChangeNoticesRedrawMoveOrDropTheLinesOfARecord) {
    TextLine& a = Add("a");
    Add("b");
    TextLine& c = Add("c");
    // A change that moves c before a.
    RecordAccessor(c.Record()).SetFieldText(kTextTag, "0c");
    // The commit is what notifies the list. "0" sorts before "a", so the line moves to the front.
    doc->Store()->CommitRecord(*c.Record());
    EXPECT_EQ(Order(), "0c a b");
    // A change the list no longer accepts, and a deletion.
    RecordAccessor(a.Record()).SetFieldText(kTextTag, "xa");
    // Accepts now refuses the text because it starts with "x". The line is dropped, and the
    // reference a is no longer valid.
    doc->Store()->CommitRecord(*a.Record());
    EXPECT_EQ(Order(), "0c b");
    // With two lines left, index 1 is b.
    doc->Store()->DeleteRecord(*list->At(1)->Record());
    EXPECT_EQ(Order(), "0c");
    host.RunPending();
}

TEST_F(ListBoxTest, TheListDrawsItsVisibleLinesInsideItsFrame) {
    for (const char* text : {"a", "b", "c", "d", "e", "f", "g"}) {
        Add(text);
    }
    // Row a would span y 2 to 17, wholly above the line area that starts at 22, so it isn't drawn.
    // Row g starts at 22 + 90 - 20 = 92, above the bottom at 98, so its top still shows.
    list->ScrollTo(20);
    HeadlessPort port;
    Front().Render(view->Key(), port);
    const auto texts = port.Texts();
    // 76 pixels of lines show rows 1 to 6 of the 15-pixel rows scrolled by 20.
    EXPECT_EQ(texts, (std::vector<std::string>{"b", "c", "d", "e", "f", "g"}));
    const HeadlessPort::Op* b = port.FindText("b");
    ASSERT_NE(b, nullptr);
    // Row b starts at 22 + 15 - 20 = 17, and Draw adds 2, which gives 19. Across, 14 + 14 = 28.
    EXPECT_EQ(b->at, (Point{28, 19}));
    // The clip is the frame less its margins. It matters for b, whose row begins at y 17, five
    // pixels above the clip's top.
    EXPECT_EQ(b->clip, MakeRect(14, 22, 106, 98));
}

}  // namespace
}  // namespace vel::test
