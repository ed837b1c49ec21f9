// The address book on a CardDAV server: cards as vCards and back without a server,
// and velcore-names sync --server as a program with Radicale on this machine: cards
// of every field go up and come down into another file the same, and the same card
// edited on both sides keeps the later edit and a conflict copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <velcore/Clock.h>
#include <velcore/RecordAccessor.h>

#include "AccountRun.h"
#include "DavTestSupport.h"
#include "RadicaleServer.h"
#include "TempDir.h"
#include "velcore/dav/DavClient.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "vcard/CardDavConverter.h"

namespace vel::test {
namespace {

using names::FieldTag;

// count cards, each field filled by turns with the texts a vCard must escape or
// fold: separators, backslashes, line breaks, long and non-ASCII text; some checked,
// some with what a foreign vCard held beside the fields.
std::vector<RecordData> EveryKindOfCard(size_t count) {
    static const std::string kTexts[] = {
        "plain",        "Acme, Inc.", "a; b; c",         "back\\slash",
        "two\r\nlines", "Zürich €",   std::string(120, 'x'), "\"quoted\" : colon",
    };
    std::vector<RecordData> cards;
    for (size_t i = 0; i < count; ++i) {
        RecordData card;
        card.SetKind(names::kCardKind);
        for (int field = 1; field <= names::kFieldCount; ++field) {
            // Every field is left empty by some cards, as real cards are.
            if ((i + size_t(field)) % 7 == 0) {
                continue;
            }
            size_t text = (i + size_t(field)) % std::size(kTexts);
            // An address line is one line: the vCard's street takes line breaks as
            // the break between address 1 and address 2.
            if ((field == names::kAddress1 || field == names::kAddress2) && kTexts[text].find('\n') != std::string::npos) {
                text = (text + 1) % std::size(kTexts);
            }
            card.Set(FieldTag(field), kTexts[text] + " " + std::to_string(i));
        }
        if (i % 3 == 0) {
            card.Set(names::kCheckedTag, std::string("\x01\x00", 2));
        }
        if (i % 5 == 0) {
            card.Set(names::kVcardExtrasTag, "EMAIL;TYPE=work:card" + std::to_string(i) +
                                                 "@example.com\r\nX-OTHER;X-P=\"a;b\":kept");
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

std::vector<std::string> CardsOf(HostDatabaseFile& store) {
    RecordList records;
    EXPECT_EQ(store.QueryRange(HostDatabaseFile::IdKey(0), HostDatabaseFile::IdKey(RecordId(0xffffffff)), 0,
                               records),
              0);
    std::vector<std::string> out;
    for (const RecordPtr& record : records) {
        out.push_back(record->Data().Encode());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> NotesOf(HostDatabaseFile& store) {
    RecordList records;
    EXPECT_EQ(store.QueryRange(HostDatabaseFile::IdKey(0), HostDatabaseFile::IdKey(RecordId(0xffffffff)), 0,
                               records),
              0);
    std::vector<std::string> out;
    for (const RecordPtr& record : records) {
        const std::string* notes = record->Data().Find(FieldTag(names::kNotes));
        out.push_back(notes != nullptr ? *notes : "");
    }
    std::sort(out.begin(), out.end());
    return out;
}

const names::CardVcard::Labels kLabels{"Work", "Home", "Custom"};

TEST(CardDavConverterTest, CardsComeBackAsTheyWentWithTheSyncsIdentity) {
    const names::CardDavConverter converter(kLabels);
    for (const RecordData& card : EveryKindOfCard(40)) {
        const std::string body = converter.ToBody(card, "uid-1", 1'800'000'000);
        EXPECT_EQ(converter.ToBody(card, "uid-1", 1'800'000'000), body) << "not the same twice";
        const std::optional<dav::DavConverter::Decoded> read = converter.FromBody(body);
        ASSERT_TRUE(read) << body;
        EXPECT_EQ(read->uid, "uid-1");
        EXPECT_EQ(read->changed, 1'800'000'000);
        EXPECT_EQ(read->data, card) << body;
    }
}

// A card that came from another program with its own UID and REV keeps neither: the
// server copy's are the sync's, and a UID never breaks out of its line.
TEST(CardDavConverterTest, TheCopysUidAndRevReplaceTheCardsOwn) {
    const names::CardDavConverter converter(kLabels);
    RecordData card;
    card.SetKind(names::kCardKind);
    card.Set(FieldTag(names::kLastName), "Kept");
    card.Set(names::kVcardExtrasTag, "UID:foreign\r\nREV:20200101T000000Z\r\nitem1.EMAIL:a@example.com");
    const std::string body = converter.ToBody(card, "odd\r\nNOTE:injected", 1'800'000'000);
    EXPECT_EQ(body.find("foreign"), std::string::npos) << body;
    EXPECT_EQ(body.find("\r\nNOTE:injected"), std::string::npos) << body;
    const std::optional<dav::DavConverter::Decoded> read = converter.FromBody(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uid, "odd\r\nNOTE:injected");
    ASSERT_NE(read->data.Find(names::kVcardExtrasTag), nullptr);
    EXPECT_EQ(*read->data.Find(names::kVcardExtrasTag), "item1.EMAIL:a@example.com");

    // What other servers send: an extended REV, none at all, two cards, no card.
    const std::string foreign = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:x\r\nFN:F\r\nN:L;F;;;\r\n";
    const std::optional<dav::DavConverter::Decoded> extended =
        converter.FromBody(foreign + "REV:2027-01-15T08:00:00Z\r\nEND:VCARD\r\n");
    ASSERT_TRUE(extended);
    EXPECT_EQ(extended->changed, 1'800'000'000);
    const std::optional<dav::DavConverter::Decoded> bare = converter.FromBody(foreign + "END:VCARD\r\n");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->changed, 0);
    EXPECT_FALSE(converter.FromBody(foreign + "END:VCARD\r\n" + foreign + "END:VCARD\r\n"));
    EXPECT_FALSE(converter.FromBody("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
    EXPECT_FALSE(converter.FromBody(""));
}

class CardServerSyncTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQtApplication(); }

    void SetUp() override {
        if (!RadicaleServer::Installed()) {
            GTEST_SKIP() << "radicale is not installed";
        }
        ASSERT_TRUE(server_.Running());
        ASSERT_FALSE(client_.MakeCollection(server_.CollectionUrl("contacts"), dav::DavKind::kAddressBook,
                                            "Contacts"));
        // A calendar beside it, which no address book is ever bound to.
        ASSERT_FALSE(client_.MakeCollection(server_.CollectionUrl("work"), dav::DavKind::kCalendar, "Work"));
    }

    ProgramRun Names(std::vector<std::string> args) { return run_(VELCORE_NAMES, std::move(args)); }

    RadicaleServer server_;
    dav::DavClient client_{dav::DavAccount{server_.Url(), RadicaleServer::kUser, RadicaleServer::kPassword}};
    TempDir dir_;
    AccountRun run_{dir_, server_};
};

TEST_F(CardServerSyncTest, TwoHundredCardsGoUpAndComeDownTheSame) {
    const std::string a = dir_.File("a.NM");
    const std::string b = dir_.File("b.NM");
    std::vector<std::string> before;
    {
        names::CardStore store(a);
        ASSERT_EQ(store.StoreCreate(), 0);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        for (const RecordData& card : EveryKindOfCard(200)) {
            const RecordPtr record = store.NewRecord(card);
            store.CommitRecord(*record);
        }
        before = CardsOf(store);
    }
    // The first time, the account's only address book is taken.
    const ProgramRun up = Names({a, "sync", "--server"});
    ASSERT_EQ(up.status, 0) << up.err;
    EXPECT_NE(up.out.find("0 records from " + server_.CollectionUrl("contacts") + ", 200 to it"),
              std::string::npos)
        << up.out;
    const ProgramRun down = Names({b, "sync", "--server", "--collection", server_.CollectionUrl("contacts")});
    ASSERT_EQ(down.status, 0) << down.err;
    EXPECT_NE(down.out.find("200 records from"), std::string::npos) << down.out;
    {
        names::CardStore store(b);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        EXPECT_EQ(CardsOf(store), before);
    }
    for (const std::string& file : {a, b}) {
        const ProgramRun again = Names({file, "sync", "--server"});
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_NE(again.out.find("0 records from " + server_.CollectionUrl("contacts") +
                                 ", 0 to it, 0 deletions, 0 conflict"),
                  std::string::npos)
            << file << ": " << again.out;
    }
    // A calendar is no address book.
    const ProgramRun calendar = Names({dir_.File("c.NM"), "sync", "--server", "--collection",
                                       server_.CollectionUrl("work")});
    EXPECT_EQ(calendar.status, 1);
    EXPECT_NE(calendar.err.find("is not a collection of the account"), std::string::npos) << calendar.err;
}

TEST_F(CardServerSyncTest, TheSameCardEditedOnBothSidesKeepsTheLaterEditAndACopy) {
    const std::string a = dir_.File("a.NM");
    const std::string b = dir_.File("b.NM");
    {
        names::CardStore store(a);
        ASSERT_EQ(store.StoreCreate(), 0);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        RecordData card = EveryKindOfCard(1).front();
        card.Set(FieldTag(names::kNotes), "first");
        const RecordPtr record = store.NewRecord(card);
        store.CommitRecord(*record);
    }
    ASSERT_EQ(Names({a, "sync", "--server"}).status, 0);
    ASSERT_EQ(Names({b, "sync", "--server"}).status, 0);

    const auto edit = [](const std::string& path, const std::string& notes, TimeValue at) {
        PinClock(at);
        names::CardStore store(path);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        RecordList records;
        ASSERT_EQ(store.QueryRange(HostDatabaseFile::IdKey(0), HostDatabaseFile::IdKey(RecordId(0xffffffff)), 0,
                                   records),
                  0);
        ASSERT_EQ(records.size(), 1u);
        RecordAccessor(records.front()).SetFieldText(FieldTag(names::kNotes), notes);
        store.CommitRecord(*records.front());
        UseSystemClock();
    };
    const TimeValue now = GetNowSeconds();
    // a is edited first but reaches the server first too; b's later edit still wins.
    edit(a, "earlier in a", now + 60);
    edit(b, "later in b", now + 120);
    ASSERT_EQ(Names({a, "sync", "--server"}).status, 0);
    const ProgramRun meet = Names({b, "sync", "--server"});
    ASSERT_EQ(meet.status, 0) << meet.err;
    EXPECT_NE(meet.out.find("1 conflict copies"), std::string::npos) << meet.out;
    ASSERT_EQ(Names({a, "sync", "--server"}).status, 0);
    const std::vector<std::string> both = {"Conflict copy: earlier in a", "later in b"};
    for (const std::string& file : {a, b}) {
        names::CardStore store(file);
        ASSERT_EQ(store.OpenDatabaseFile(), 0);
        EXPECT_EQ(NotesOf(store), both) << file;
    }
}

}  // namespace
}  // namespace vel::test
