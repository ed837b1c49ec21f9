/*
 * Checks how an event's fields are stored, read back and judged against a calendar date. The tests
 * write through EventAccessor and compare raw bytes as well as getter results, so a changed width
 * or byte order shows up even when writing and reading still agree with each other. Accessors
 * write straight into a record made by the fixture's store, so a second accessor on that record
 * sees the same values. OccursOn and IsMasked are then tried on records built the same way.
 */
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "core/Privacy.h"
#include "rules/EventAccessor.h"

namespace cal::test {
namespace {

using namespace std::string_literals;
using EventAccessorTest = EventFixture;

// The placeholder keeps a missing field apart from one that is present but empty.
std::string Raw(const vel::RecordPtr& event, vel::FieldTag tag) {
    return vel::RecordAccessor(event).GetFieldBytes(tag).value_or("<absent>");
}

TEST_F(EventAccessorTest, AbsentFieldsReadAsTheirAbsentValues) {
    const EventAccessor event(store.NewRecord());
    EXPECT_EQ(event.Start(), 0u);
    EXPECT_EQ(event.Alarm(), 0u);
    EXPECT_EQ(event.Flags(), 0u);
    EXPECT_FALSE(event.IsTimed());
    EXPECT_FALSE(event.IsPrivate());
    EXPECT_EQ(event.Duration(), 0u);
    EXPECT_FALSE(event.HasDuration());
    EXPECT_EQ(event.AlarmLead(), 0u);
    EXPECT_EQ(event.Placement(), (BannerPlacement{0, 0}));
    EXPECT_EQ(event.BannerColour(), (Colour{65535, 65535, 0}));
    StoredRule rule;
    EXPECT_FALSE(event.ReadRule(rule));
    // The list starts with an entry so that the check below proves a failed read clears it.
    ExceptionList entries = {{1, 0}};
    EXPECT_FALSE(event.ReadExceptions(entries));
    EXPECT_TRUE(entries.empty());
}

TEST_F(EventAccessorTest, NumbersAreLittleEndianAndBlobsBigEndian) {
    const vel::RecordPtr record = store.NewRecord();
    EventAccessor event(record);
    event.InitEvent(kOneTimeEvent, 0x01020304, 7, 0x11121314, 0x1);
    event.SetDuration(0x21222324);
    event.SetAlarmLead(0x31323334);
    event.SetPlacement({0x0102, -2});
    event.SetBannerColour({0x0102, 0x0304, 0xFFFE});
    event.WriteRule({kRepeatMonthly, 0xA1A2A3A4, 0xB1B2B3B4});
    event.WriteExceptions({{0x01020304, 0}, {0, 0x05060708}});

    struct Case {
        vel::FieldTag tag;
        std::string bytes;
    };
    // The s suffix keeps zero bytes inside the strings; a plain literal would end at the first
    // one. Numbers store the low byte first, so a scale of -2 is FE FF. Blobs store the high byte
    // first: a rule is a 2-byte type and two 4-byte dates, 10 bytes in all, and each exception is
    // 8 bytes, the removed date and then the added one, with zero in the unused half.
    const Case cases[] = {
        {vel::kKindTag, "\xE8\x03"s},
        {kStartTag, "\x04\x03\x02\x01"s},
        {kCreationLineTag, "\x07\0\0\0"s},
        {kAlarmTag, "\x14\x13\x12\x11"s},
        {kFlagsTag, "\x01\0\0\0"s},
        {kDurationTag, "\x24\x23\x22\x21"s},
        {kAlarmLeadTag, "\x34\x33\x32\x31"s},
        {kBannerOffsetTag, "\x02\x01"s},
        {kBannerScaleTag, "\xFE\xFF"s},
        {kBannerColourTag, "\x01\x02\x03\x04\xFF\xFE"s},
        {kRuleTag, "\x00\x07\xA1\xA2\xA3\xA4\xB1\xB2\xB3\xB4"s},
        {kExceptionsTag, "\x01\x02\x03\x04\0\0\0\0\0\0\0\0\x05\x06\x07\x08"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(Raw(record, c.tag), c.bytes);
    }
    // And back.
    EXPECT_EQ(event.Kind(), kOneTimeEvent);
    EXPECT_EQ(event.Start(), 0x01020304u);
    EXPECT_EQ(event.End(), 0x01020304u + 0x21222324u);
    EXPECT_EQ(event.Placement(), (BannerPlacement{0x0102, -2}));
    EXPECT_EQ(event.BannerColour(), (Colour{0x0102, 0x0304, 0xFFFE}));
    StoredRule rule;
    ASSERT_TRUE(event.ReadRule(rule));
    EXPECT_EQ(rule, (StoredRule{kRepeatMonthly, 0xA1A2A3A4, 0xB1B2B3B4}));
    ExceptionList entries;
    ASSERT_TRUE(event.ReadExceptions(entries));
    EXPECT_EQ(entries, (ExceptionList{{0x01020304, 0}, {0, 0x05060708}}));

    // Writing an empty list removes the field instead of storing a blob of no bytes.
    event.WriteExceptions({});
    EXPECT_FALSE(event.HasField(kExceptionsTag));
    event.RemoveRecurrence();
    EXPECT_FALSE(event.HasField(kRuleTag));
}

TEST_F(EventAccessorTest, AReadOnlyAccessorReadsWhatTheAccessorReads) {
    const vel::RecordPtr record = store.NewRecord();
    EventAccessor event(record);
    event.InitEvent(kRepeatingEvent, 0x01020304, 7, 0x11121314,
                    EventAccessor::kTimedFlag | EventAccessor::kPrivateFlag);
    event.SetDuration(0x21222324);
    event.SetAlarmLead(0x31323334);
    event.SetPlacement({0x0102, -2});
    event.SetBannerColour({0x0102, 0x0304, 0xFFFE});
    event.WriteRule({kRepeatMonthly, 0xA1A2A3A4, 0xB1B2B3B4});
    event.WriteExceptions({{0x01020304, 0}, {0, 0x05060708}});

    const vel::HostRecord& held = *record;
    const ConstEventAccessor read(&held);
    EXPECT_EQ(read.Kind(), event.Kind());
    EXPECT_EQ(read.Start(), event.Start());
    EXPECT_EQ(read.Alarm(), event.Alarm());
    EXPECT_EQ(read.Flags(), event.Flags());
    EXPECT_TRUE(read.IsTimed());
    EXPECT_TRUE(read.IsPrivate());
    EXPECT_EQ(read.End(), event.End());
    EXPECT_EQ(read.AlarmLead(), event.AlarmLead());
    EXPECT_EQ(read.Placement(), event.Placement());
    EXPECT_EQ(read.BannerColour(), event.BannerColour());
    StoredRule rule;
    ASSERT_TRUE(read.ReadRule(rule));
    EXPECT_EQ(rule, (StoredRule{kRepeatMonthly, 0xA1A2A3A4, 0xB1B2B3B4}));
    ExceptionList entries;
    ASSERT_TRUE(read.ReadExceptions(entries));
    EXPECT_EQ(entries, (ExceptionList{{0x01020304, 0}, {0, 0x05060708}}));
    // Any accessor reads as a read-only one of the same record.
    const ConstEventAccessor converted = event;
    EXPECT_EQ(converted.Record(), record.get());
}

TEST_F(EventAccessorTest, BlobsOfTheWrongLengthReadAsAbsent) {
    const vel::RecordPtr record = store.NewRecord();
    EventAccessor event(record);
    // A colour takes 6 bytes and a rule 10, so these lengths are wrong for both fields. They
    // include one byte too few and one too many for each.
    for (const size_t length : {0u, 1u, 5u, 7u, 9u, 11u, 16u}) {
        SCOPED_TRACE(length);
        const std::string bytes(length, '\x42');
        event.SetFieldBytes(kBannerColourTag, bytes);
        event.SetFieldBytes(kRuleTag, bytes);
        EXPECT_EQ(event.BannerColour(), Colour{});
        StoredRule rule;
        EXPECT_FALSE(event.ReadRule(rule));
    }
    // Numbers of the wrong width too.
    event.SetFieldBytes(kStartTag, "\x01\x02\x03");
    event.SetFieldBytes(kBannerOffsetTag, "\x01\x02\x03");
    EXPECT_EQ(event.Start(), 0u);
    EXPECT_EQ(event.Placement().offset, 0);
}

TEST_F(EventAccessorTest, TimedAndPrivateBitsKeepTheRestOfTheFlagWord) {
    EventAccessor event(store.NewRecord());
    event.SetFieldLong(kFlagsTag, 0x80000000);  // a bit this version does not know
    event.SetTimed(true);
    // Timed is bit 0 and private is bit 1, which makes 0x80000003 with the top bit. A setter that
    // rebuilt the word from the two known flags would lose that bit.
    event.SetPrivate(true);
    EXPECT_EQ(event.Flags(), 0x80000003u);
    event.SetPrivate(false);
    EXPECT_TRUE(event.IsTimed());
    EXPECT_EQ(event.Flags(), 0x80000001u);
    event.SetTimed(false);
    event.SetPrivate(true);
    EXPECT_EQ(event.Flags(), 0x80000002u);
}

TEST_F(EventAccessorTest, MakeBannerSetsKindStartDurationAndPlacement) {
    EventAccessor event(NewEvent(kOneTimeEvent, 5));
    event.MakeBanner(Day(2026, 5, 1), 72000, {12, 40});
    EXPECT_EQ(event.Kind(), kBannerEvent);
    EXPECT_EQ(event.Start(), Day(2026, 5, 1));
    EXPECT_EQ(event.Duration(), 72000u);
    EXPECT_EQ(event.Placement(), (BannerPlacement{12, 40}));
}

TEST_F(EventAccessorTest, NewEventDefaultsFollowThePreferences) {
    struct Case {
        bool alarmed;
        int before;
        vel::TimeValue leadSet;
        vel::TimeValue alarm, lead;
    };
    // The preference counts minutes and the lead seconds, so 15 becomes 900. The lead is filled in
    // even when the alarm is off. An alarm of 1 says that it is on, not when it goes off.
    const Case cases[] = {
        {false, 0, 0, 0, 0},    {true, 0, 0, 1, 0},      {true, 15, 0, 1, 900},
        {false, 15, 0, 0, 900}, {true, 15, 120, 1, 120},  // a lead already set stays
        {true, -5, 0, 1, 0},                              // a negative preference is no lead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alarmed) + " " + std::to_string(c.before));
        const vel::RecordPtr record = store.NewRecord();
        EventAccessor event(record);
        if (c.leadSet != 0) {
            event.SetAlarmLead(c.leadSet);
        }
        event.InitNewEvent(Day(2026, 5, 1) + 3600, 3, c.alarmed, c.before);
        EXPECT_EQ(event.Kind(), kOneTimeEvent);
        EXPECT_EQ(event.Start(), Day(2026, 5, 1) + 3600);
        EXPECT_EQ(event.GetFieldLong(kCreationLineTag), 3u);
        EXPECT_EQ(event.Flags(), 0u);
        EXPECT_EQ(event.Alarm(), c.alarm);
        EXPECT_EQ(event.AlarmLead(), c.lead);
    }
}

TEST_F(EventAccessorTest, OccursOn) {
    const vel::TimeValue date = Day(2026, 5, 5);
    // The temporary accessor writes into the record itself, so the duration outlives the accessor.
    const auto banner = [&](vel::TimeValue start, vel::TimeValue duration) {
        const vel::RecordPtr record = NewEvent(kBannerEvent, start);
        EventAccessor(record).SetDuration(duration);
        return record;
    };
    struct Case {
        const char* name;
        vel::RecordPtr event;
        bool occurs;
    };
    // The day runs from date to date + 86399, both included. A banner's end counts too: three
    // hours from 21:00 end exactly at date and occur, one second less does not. With a duration of
    // 0xFFFFFFF0 a 32-bit sum of start and duration would wrap to date - 86416 and miss the day,
    // so the check cannot rely on that sum. The weekly series matches seven days after its first
    // date, not six.
    const Case cases[] = {
        {"one-time at midnight", NewEvent(kOneTimeEvent, date), true},
        {"one-time at the last second", NewEvent(kOneTimeEvent, date + 86399), true},
        {"one-time at the next midnight", NewEvent(kOneTimeEvent, date + 86400), false},
        {"one-time the second before", NewEvent(kOneTimeEvent, date - 1), false},
        {"banner from the evening before to midnight", banner(date - 3 * 3600, 3 * 3600), true},
        {"banner ending a second before midnight", banner(date - 3 * 3600, 3 * 3600 - 1), false},
        {"banner starting on the last second", banner(date + 86399, 0), true},
        {"banner over the whole week", banner(date - 3 * 86400, 7 * 86400), true},
        {"banner whose end would wrap", banner(date - 86400, 0xFFFFFFF0u), true},
        {"weekly series on the date", NewSeries(kRepeatWeekly, date - 7 * 86400, vel::kNoLimit),
         true},
        {"weekly series a day off", NewSeries(kRepeatWeekly, date - 6 * 86400, vel::kNoLimit),
         false},
        {"another kind", NewEvent(2000, date), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OccursOn(c.event, date), c.occurs);
    }
    // Date 0 gives false even though this daily series begins there.
    EXPECT_FALSE(OccursOn(NewSeries(kRepeatDaily, 0, vel::kNoLimit), 0)) << "date 0: none";
    // 4294944000 is the last midnight that fits in 32 bits. Adding 86400 to it wraps to 63104, and
    // a test against that sum would miss the event.
    EXPECT_TRUE(OccursOn(NewEvent(kOneTimeEvent, 4294967295u), 4294944000u)) << "no wrap";
}

TEST_F(EventAccessorTest, PrivateEventsAreMaskedWithoutACalendarApplication) {
    EventAccessor event(store.NewRecord());
    // The fixture sets up a store but no application, and a private event must then be masked by
    // default.
    EXPECT_FALSE(IsMasked(event));
    event.SetPrivate(true);
    EXPECT_TRUE(IsMasked(event));
}

}  // namespace
}  // namespace cal::test
