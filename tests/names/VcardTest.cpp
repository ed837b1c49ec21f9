// vCard files: the reader's rules and limits, the writer's folding, cards written
// and read back, files other programs wrote, and imports that take all or nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "vcard/CardVcard.h"
#include "vcard/VcardExchange.h"
#include "vcard/VcardReader.h"
#include "vcard/VcardText.h"
#include "vcard/VcardWriter.h"
#include "velcore/ByteOrder.h"
#include "velcore/ErrorCodes.h"
#include "velcore/RecordAccessor.h"
#include "velcore/Utf8.h"

namespace names {
namespace {

using Fields = std::map<int, std::string>;

// Builds a card that holds just what is given: a field not named is absent, not empty, and the
// same goes for the check mark and the extras. Whole-record comparisons depend on this.
vel::RecordData MakeCard(const Fields& fields, bool checked = false, std::string extras = {}) {
    vel::RecordData card;
    card.SetKind(kCardKind);
    for (const auto& [field, text] : fields) {
        card.Set(FieldTag(field), text);
    }
    if (checked) {
        // The length is given because the second byte is zero, where a plain C string would end.
        card.Set(kCheckedTag, std::string("\x01\x00", 2));
    }
    if (!extras.empty()) {
        card.Set(kVcardExtrasTag, extras);
    }
    return card;
}

// The reverse of MakeCard for the fields. A field the card lacks gets no entry, so comparing the
// maps also catches a field stored empty. The check mark and the extras are not covered.
Fields FieldsOf(const vel::RecordData& card) {
    Fields fields;
    for (int field = 1; field <= kFieldCount; ++field) {
        if (const std::string* text = card.Find(FieldTag(field))) {
            fields[field] = *text;
        }
    }
    return fields;
}

std::string Extras(const vel::RecordData& card) {
    const std::string* extras = card.Find(kVcardExtrasTag);
    return extras == nullptr ? std::string() : *extras;
}

std::string Data(const std::string& name) {
    return vel::test::ReadFileBytes(std::string(VCARD_DATA) + "/" + name);
}

// Reads a text into cards without a store. The check is an EXPECT because ASSERT returns without a
// value and cannot stand in this function; after a failure the caller gets whatever cards holds.
std::vector<vel::RecordData> Parse(const std::string& text, CardVcard::Labels labels = {}) {
    std::vector<vel::RecordData> cards;
    const VcardExchange::Outcome outcome = VcardExchange(CardVcard(std::move(labels))).Parse(text, cards);
    EXPECT_EQ(outcome.status, 0) << outcome.error;
    return cards;
}

// Puts the cards into one writer in the given order and takes the whole text at the end. Labels
// decide the phone types, so a text must be parsed with the labels it was written with.
std::string Written(const std::vector<vel::RecordData>& cards, CardVcard::Labels labels = {}) {
    const CardVcard mapping(std::move(labels));
    VcardWriter writer;
    for (const vel::RecordData& card : cards) {
        mapping.Write(card, writer);
    }
    return writer.Take();
}

TEST(VcardTextTest, DecodesTransferEncodingsAndCharacterSets) {
    // The results are worked out while the table is built and compared in one loop. A pair needs
    // two hex digits, so =2 followed by a blank stays as it is. Unescape turns \n and \N into CR
    // LF and leaves an unknown escape whole; Escape writes CR LF, LF and CR alike as \n.
    const struct {
        const char* name;
        std::string got;
        std::string want;
    } cases[] = {
        {"quoted-printable pairs", VcardText::DecodeQuotedPrintable("a=3Db=0D=0Ac"), "a=b\r\nc"},
        {"lower-case hex", VcardText::DecodeQuotedPrintable("=c3=a9"), "\xC3\xA9"},
        {"an = that begins no pair stays", VcardText::DecodeQuotedPrintable("1+1=2 =Z"), "1+1=2 =Z"},
        {"a lone = at the end stays", VcardText::DecodeQuotedPrintable("x="), "x="},
        {"Latin-1", VcardText::ToUtf8("sch\xF6n", "ISO-8859-1"), "sch\xC3\xB6n"},
        {"Windows-1252's euro", VcardText::ToUtf8("\x80 5", "windows-1252"), "\xE2\x82\xAC 5"},
        {"undeclared non-UTF-8 as Windows-1252", VcardText::ToUtf8("caf\xE9", ""), "caf\xC3\xA9"},
        {"undeclared UTF-8 as it is", VcardText::ToUtf8("caf\xC3\xA9", ""), "caf\xC3\xA9"},
        {"declared UTF-8 that is not", VcardText::ToUtf8("a\xFF", "UTF-8"), "a\xEF\xBF\xBD"},
        {"unescape", VcardText::Unescape("a\\,b\\;c\\\\d\\ne\\Nf\\x"), "a,b;c\\d\r\ne\r\nf\\x"},
        {"escape", VcardText::Escape("a,b;c\\d\r\ne\nf\rg"), "a\\,b\\;c\\\\d\\ne\\nf\\ng"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.name;
    }
    // Split leaves the escapes in the parts and keeps empty ones. A backslash protects the
    // semicolon after it, but two backslashes are one escaped backslash, so the semicolon behind c
    // does part.
    const std::vector<std::string_view> parts = VcardText::Split("a\\;b;;c\\\\;d", ';');
    EXPECT_EQ(parts, (std::vector<std::string_view>{"a\\;b", "", "c\\\\", "d"}));
}

TEST(VcardWriterTest, FoldsAt75OctetsNeverInsideACharacter) {
    VcardProperty note;
    note.name = "NOTE";
    // The three widths make the cuts fall at different places. NOTE: and eleven groups of 6 bytes
    // take 71 octets, a and the next two-byte letter reach 74, and the three-byte sign would pass
    // 75, so the first line can end no later than 74.
    for (int i = 0; i < 60; ++i) {
        note.value += "a\xC3\xA9\xE2\x82\xAC";  // 1, 2 and 3 bytes
    }
    VcardWriter writer;
    writer.Write(note);
    const std::string text = writer.Take();
    std::string unfolded;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        EXPECT_LE(line.size(), VcardWriter::kFoldOctets);
        EXPECT_TRUE(vel::Utf8IsValid(line)) << "a line cut a character: " << line;
        unfolded += start == 0 ? line : line.substr(1);
        start = end + 2;
    }
    EXPECT_EQ(unfolded, VcardWriter::Line(note));
}

TEST(VcardReaderTest, ReadsParametersFoldingAndTheWordsOf21) {
    // The text mixes a byte order mark, both line endings, and a 4.0 and a 2.1 card. VERSION ends
    // up in the entry's version and is not counted among its properties.
    const VcardReader::Result read = VcardReader::Read(
        "\xEF\xBB\xBF"
        "BEGIN:VCARD\r\nVERSION:4.0\r\n"
        "item1.TEL;TYPE=\"work,voice\";PREF=1:+1 555\r\n"
        "X-A;X-P=\"a:b;c\",d;X-Q=x^'y^nz^^:v\r\n"
        "NOTE:one\r\n two\r\n\tthree\r\n"
        "END:VCARD\n"
        "BEGIN:VCARD\nVERSION:2.1\nTEL;WORK;VOICE;ENCODING=QUOTED-PRINTABLE:1=\n2\n"
        "NOTE:a\n b\nEND:VCARD\n");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.entries.size(), 2u);
    const VcardEntry& first = read.entries[0];
    EXPECT_EQ(first.version, "4.0");
    ASSERT_EQ(first.properties.size(), 3u);
    EXPECT_EQ(first.properties[0].group, "item1");
    // Types compare without regard to case, and the quoted work,voice counts as two types.
    EXPECT_TRUE(first.properties[0].HasType("WORK"));
    EXPECT_EQ(first.properties[0].First("PREF"), "1");
    // Inside quotes the colon and the semicolon are plain text; the comma outside parts two
    // values.
    EXPECT_EQ(first.properties[1].Find("X-P")->values, (std::vector<std::string>{"a:b;c", "d"}));
    // The caret escapes are undone: ^' gives a quote, ^n a line feed and ^^ one caret.
    EXPECT_EQ(first.properties[1].First("X-Q"), "x\"y\nz^");
    // Unfolding drops the line break and the one blank or tab after it, so nothing stands between
    // the words.
    EXPECT_EQ(first.properties[2].value, "onetwothree");
    const VcardEntry& second = read.entries[1];
    EXPECT_EQ(second.version, "2.1");
    // The bare words of 2.1 read as types. ENCODING is used up in decoding, which joins 1= and 2
    // into 12, so it is no longer among the parameters.
    EXPECT_TRUE(second.properties[0].HasType("work") && second.properties[0].HasType("voice"));
    EXPECT_EQ(second.properties[0].Find("ENCODING"), nullptr);
    EXPECT_EQ(second.properties[0].value, "12");
    EXPECT_EQ(second.properties[1].value, "a b") << "2.1 keeps the blank it folds before";
    // Only a declared encoding makes an "=" at the end a soft line break.
    const VcardReader::Result notQuoted = VcardReader::Read(
        "BEGIN:VCARD\nVERSION:3.0\nX-A;X-B=QUOTED-PRINTABLE:a=\nX-C:b\nEND:VCARD\n");
    ASSERT_EQ(notQuoted.entries.size(), 1u) << notQuoted.error;
    // QUOTED-PRINTABLE is here the value of X-B and not of ENCODING, so a= ends its line and X-C
    // is a property of its own.
    EXPECT_EQ(notQuoted.entries[0].properties.size(), 2u);
    // A bare list reads as TYPE=a,b does, so that a card written back reads the same.
    const VcardReader::Result bare = VcardReader::Read("BEGIN:VCARD\nEMAIL;HOME,X-Y:a@b\nEND:VCARD\n");
    ASSERT_EQ(bare.entries.size(), 1u);
    EXPECT_EQ(bare.entries[0].properties[0].Find("TYPE")->values,
              (std::vector<std::string>{"HOME", "X-Y"}));
}

TEST(VcardReaderTest, RefusesBadFilesWholeWithTheirLine) {
    const std::string tels = [] {
        std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
        for (int i = 0; i < 10000; ++i) {
            text += "TEL:555-" + std::to_string(i) + "\r\n";
        }
        return text + "END:VCARD\r\n";
    }();
    std::string random(4096, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition, and the top byte is taken because the low bits of such a
    // generator repeat after few steps.
    uint32_t seed = 12345;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    const std::string good = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n";
    const struct {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"random bytes", random, "is no content line"},
        {"no END", good + "BEGIN:VCARD\r\nFN:Bo\r\n", "line 5: the vCard has no END:VCARD"},
        {"a vCard in a vCard", "BEGIN:VCARD\r\n" + good, "line 2: a vCard begins inside"},
        {"a line outside", good + "FN:Stray\r\n", "line 5: a line outside"},
        {"END alone", "END:VCARD\r\n", "line 1: a line outside"},
        {"another component", "BEGIN:VCALENDAR\r\n", "begins no vCard"},
        {"an unknown version", "BEGIN:VCARD\r\nVERSION:5.0\r\n", "line 2: vCard version \"5.0\""},
        {"no colon", "BEGIN:VCARD\r\nFN\r\n", "line 2: \"FN\" is no content line"},
        {"an open quote", "BEGIN:VCARD\r\nTEL;X=\"a:b\r\n", "no closing quote"},
        {"a 10 MB line", good + "BEGIN:VCARD\r\nNOTE:" + std::string(10 << 20, 'x'),
         "line 6: the line is longer than 512 KiB"},
        {"10,000 TEL lines", tels, "line 1: the vCard has more than 1000 properties"},
    };
    for (const auto& c : cases) {
        const VcardReader::Result read = VcardReader::Read(c.text);
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
        // A good card ahead of the bad one is not handed out either.
        EXPECT_TRUE(read.entries.empty()) << c.name;
    }
    VcardReader::Limits small;
    small.maxFileBytes = 10;
    // The message counts whole MiB, and 10 bytes round down to 0.
    EXPECT_EQ(VcardReader::Read(good, small).error, "the file is larger than 0 MiB");
    EXPECT_EQ(VcardReader::Read("").error, "") << "an empty file holds no card, and no fault";
}

TEST(CardVcardTest, CardsWrittenReadBackEqual) {
    // The cards cover shapes that could lose something on the way: separators and backslashes in
    // values, a note long enough to fold, names and addresses with parts absent, a card with
    // nothing but a check mark, and extras with a quoted semicolon. The last card's phones must
    // come back with their tel: although the reader takes one off.
    const std::vector<vel::RecordData> cards = {
        MakeCard({{kSalutation, "Dr."},
                  {kFirstName, "Ann-Marie"},
                  {kLastName, "O'Neil, Jr."},
                  {kTitleField, "Head; of \\ things"},
                  {kCompany, "Acme, Inc."},
                  {kAddress1, "1 Main St, Apt 4"},
                  {kAddress2, "Building C"},
                  {kCity, "Zürich"},
                  {kState, "ZH"},
                  {kZip, "8001"},
                  {kCountry, "Switzerland"},
                  {kPhone1, "+41 44 000 00 00"},
                  {kPhone2, "+41 79 000 00 00"},
                  {kFax, "+41 44 000 00 01"},
                  {kCustom, "Birthday: 12 May"},
                  {kNotes, "Two\r\nlines, \"quoted\"; " + std::string(200, 'n') + " \xE2\x82\xAC"}},
                 true, "EMAIL;TYPE=work:ann@example.com\r\nX-FOO;X-P=\"a;b\":bar"),
        MakeCard({{kCompany, "Firm Only"}}),
        MakeCard({{kLastName, "Solo"}}),
        MakeCard({{kAddress2, "Second line only"}, {kPhone2, "555"}}),
        MakeCard({}, true),
        // Pasted from a link: the reader takes "tel:" off a tel URI.
        MakeCard({{kLastName, "Link"}, {kPhone1, "tel:+1-555-0100"}, {kFax, "tel:tel:1"}}),
    };
    // Default labels, labels that give other types or none that is known, and a set in which the
    // second phone is the one called Work: what is read back has to follow the labels, not a fixed
    // order.
    for (const CardVcard::Labels& labels :
         {CardVcard::Labels{}, CardVcard::Labels{"Mobile", "Car phone", "Spouse"},
          CardVcard::Labels{"Home", "Work", ""}}) {
        const std::string text = Written(cards, labels);
        const std::vector<vel::RecordData> back = Parse(text, labels);
        ASSERT_EQ(back.size(), cards.size()) << labels.phone1;
        for (size_t i = 0; i < cards.size(); ++i) {
            EXPECT_EQ(back[i], cards[i]) << "card " << i << " with " << labels.phone1 << "/"
                                         << labels.phone2 << " in\n"
                                         << text;
        }
    }
}

TEST(CardVcardTest, ALineBreakInTheFirstAddressLineIsWrittenAsReadingItBackPutsIt) {
    // The street's lines after the first read back as the second address line; the
    // writer puts them there at once, so that a file written twice is the same file.
    const vel::RecordData card = MakeCard({{kAddress1, "Lenina 1\r\nkv. 5"}, {kAddress2, "Floor 2"}});
    const std::string text = Written({card}, {});
    // An unescaped comma parts the lines of the street, an escaped one belongs to the text. Read
    // back, the first line is "Lenina 1" and the second "kv. 5, Floor 2".
    EXPECT_NE(text.find("ADR:;;Lenina 1,kv. 5\\, Floor 2;;;;\r\n"), std::string::npos) << text;
    EXPECT_EQ(Written(Parse(text, {}), {}), text);
}

TEST(CardVcardTest, AnEmptyNameOrAddressGivesWayToTheNextOne) {
    // An empty N or ADR says nothing; kept beside a later one, it would swap them
    // when the card is written and read again.
    const std::string text =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nN:Lee;Ann;;;\r\nADR:;;;;;;\r\n"
        "ADR:;;1 Main St;Oslo;;;\r\nEND:VCARD\r\n";
    const std::vector<vel::RecordData> cards = Parse(text, {});
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(FieldsOf(cards[0]),
              (Fields{{kFirstName, "Ann"}, {kLastName, "Lee"}, {kAddress1, "1 Main St"}, {kCity, "Oslo"}}));
    EXPECT_EQ(Extras(cards[0]), "");
    // Writing, reading and writing again gives the same text, so repeated exports do not drift.
    EXPECT_EQ(Written(Parse(Written(cards, {}), {}), {}), Written(cards, {}));
}

TEST(CardVcardTest, AFormattedNameIsTheNameWithoutTheBlanksAroundIt) {
    // Blanks at either end separate no names, and a name of blanks alone is none: kept,
    // each writing would lose one more of them.
    const struct {
        const char* lines;
        Fields fields;
    } cases[] = {
        {"FN:Ann Lee \r\n", {{kFirstName, "Ann"}, {kLastName, "Lee"}}},
        {"FN: Lee\r\n", {{kFirstName, "Lee"}}},
        {"FN:   \r\n", {}},
        {"FN:Acme Tools\t\r\nORG:Acme Tools\r\n", {{kCompany, "Acme Tools"}}},
        {"ORG:Acme Tools\t\r\n", {{kCompany, "Acme Tools\t"}}},  // written as its FN too
    };
    // Without an N the formatted name is split: Ann Lee gives a first and a last name, a single
    // word goes to the first name. In the fourth case FN equals the company once its tab is gone,
    // so it gives no name.
    for (const auto& [lines, fields] : cases) {
        const std::vector<vel::RecordData> cards =
            Parse(std::string("BEGIN:VCARD\r\nVERSION:4.0\r\n") + lines + "END:VCARD\r\n");
        ASSERT_EQ(cards.size(), 1u) << lines;
        EXPECT_EQ(FieldsOf(cards[0]), fields) << lines;
        EXPECT_EQ(Written(Parse(Written(cards))), Written(cards)) << lines;
    }
}

TEST(CardVcardTest, PhonesAreTypedByTheirLabels) {
    const vel::RecordData card =
        MakeCard({{kPhone1, "1"}, {kPhone2, "2"}, {kFax, "3"}, {kCustom, "c"}});
    // The labels are for the first phone, the second and the custom field. Mobile is known and
    // becomes the type cell; Car phone is not, so the number is written as voice with the label
    // beside it. Fax takes no label.
    const std::string text = Written({card}, {"Mobile", "Car phone", "Spouse"});
    EXPECT_NE(text.find("TEL;TYPE=cell:1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TEL;TYPE=voice;X-LABEL=Car phone:2\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TEL;TYPE=fax:3\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("X-VELCORE-CUSTOM;X-LABEL=Spouse:c\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FN:\r\n"), std::string::npos) << "a vCard 4.0 always has FN";
}

TEST(CardVcardTest, AFoldedQuotedPrintable30FileFromAnotherProgram) {
    const std::vector<vel::RecordData> cards = Parse(Data("foreign-3.0.vcf"));
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(FieldsOf(cards[0]),
              (Fields{{kSalutation, "Dr."},
                      {kFirstName, "J\xC3\xBCrgen"},
                      {kLastName, "M\xC3\xBCller"},
                      {kTitleField,
                       "Gesch\xC3\xA4\x66tsf\xC3\xBChrer f\xC3\xBCr Nord- und Ostdeutschland, "
                       "Berlin und Brandenburg"},
                      {kCompany, "M\xC3\xBCller & S\xC3\xB6hne GmbH, Vertrieb"},
                      {kAddress1, "Friedrichstra\xC3\x9F\x65 12"},
                      {kCity, "Berlin"},
                      {kZip, "10117"},
                      {kCountry, "Germany"},
                      {kPhone1, "+49 30 1234567"},
                      {kPhone2, "+49 30 7654321"},
                      {kFax, "+49 30 1234568"},
                      {kNotes, "Kunde seit 2019.\r\nBitte nicht vor 9 Uhr anrufen, sch\xC3\xB6nen Dank."}}));
    // What found no field is kept as property lines, unfolded and parted by CR LF with none after
    // the last: the cell number, since both phone fields are taken, the mail address and the URL.
    EXPECT_EQ(Extras(cards[0]),
              "TEL;TYPE=CELL:+49 171 5550000\r\n"
              "EMAIL;TYPE=INTERNET:juergen@example.com\r\n"
              "URL:https://example.com/a-very-long-address-that-this-program-folded-across-lines/"
              "index.html");
    EXPECT_EQ(FieldsOf(cards[1]), (Fields{{kCompany, "Acme Tools"},
                                          {kAddress1, "1 Infinite Loop"},
                                          {kAddress2, "Suite 400"},
                                          {kCity, "Cupertino"},
                                          {kState, "CA"},
                                          {kZip, "95014"},
                                          {kCountry, "USA"},
                                          {kPhone1, "555-0100"}}));
    EXPECT_EQ(Extras(cards[1]), "X-ABUID:1234\\:ABPerson");
    // What was kept goes out again with the card.
    const std::string again = Written(cards);
    EXPECT_NE(again.find("X-ABUID:1234\\:ABPerson\r\n"), std::string::npos) << again;
    EXPECT_EQ(Parse(again), cards);
}

TEST(CardVcardTest, A21FileFromAPhone) {
    const std::vector<vel::RecordData> cards = Parse(Data("foreign-2.1.vcf"));
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(FieldsOf(cards[0]),
              (Fields{{kFirstName, "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"},
                      {kLastName, "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2"},
                      {kAddress1, "Lenina 1, kv. 5"},
                      {kAddress2, "Podezd 2"},
                      {kCity, "Moskva"},
                      {kZip, "101000"},
                      {kCountry, "Russia"},
                      {kPhone1, "+7 900 000-00-00"},  // no work phone: the first one left
                      {kPhone2, "+7 495 000-00-00"},
                      {kFax, "+7 495 000-00-01"},
                      {kNotes, "Line one\r\nLine two"}}));
    EXPECT_EQ(Extras(cards[0]), "");
    EXPECT_EQ(FieldsOf(cards[1]), (Fields{{kFirstName, "Jane"}, {kLastName, "Smith"}, {kPhone1, "555-1234"}}));
    EXPECT_EQ(Extras(cards[1]), "EMAIL;TYPE=INTERNET:jane@example.com");
}

// Gives a test an open, empty store in its own folder and an exchange with default labels, to go
// through files on disk, where Parse and Written above stay in memory.
class VcardExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::make_unique<CardStore>(dir.File("Book.NM"));
        ASSERT_EQ(store->Create(0), 0);
        ASSERT_EQ(store->OpenDatabaseFile(), 0);
    }

    // The stored cards in the order QueryIds gives, without their ids, since ids differ from book
    // to book. The lookup is dereferenced at once because the id was just returned by the same
    // store.
    std::vector<vel::RecordData> Stored() {
        std::vector<vel::RecordId> ids;
        EXPECT_EQ(store->QueryIds(ids), 0);
        std::vector<vel::RecordData> cards;
        for (const vel::RecordId id : ids) {
            cards.push_back(store->FindRecordById(id)->Data());
        }
        return cards;
    }

    vel::test::TempDir dir;
    std::unique_ptr<CardStore> store;
    VcardExchange exchange{CardVcard({})};
};

TEST_F(VcardExchangeTest, ExportThenImportGivesTheSameCards) {
    for (const vel::RecordData& card :
         {MakeCard({{kFirstName, "Bo"}, {kNotes, "a\r\nb"}}, true),
          MakeCard({{kFirstName, "Al"}, {kPhone1, "1"}}, false, "BDAY:19800101")}) {
        store->CommitRecord(*store->NewRecord(card));
    }
    const VcardExchange::Outcome written = exchange.Export(*store, dir.File("out.vcf"));
    ASSERT_EQ(written.status, 0);
    EXPECT_EQ(written.cards, 2u);
    CardStore other(dir.File("Other.NM"));
    ASSERT_EQ(other.Create(0), 0);
    ASSERT_EQ(other.OpenDatabaseFile(), 0);
    const VcardExchange::Outcome read = exchange.Import(other, dir.File("out.vcf"));
    ASSERT_EQ(read.status, 0) << read.error;
    EXPECT_EQ(read.cards, 2u);
    std::vector<vel::RecordId> ids;
    ASSERT_EQ(other.QueryIds(ids), 0);
    ASSERT_EQ(ids.size(), 2u);
    // Both lists come from QueryIds, so index i means the same card in both books even though Bo
    // was stored before Al.
    const std::vector<vel::RecordData> mine = Stored();
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(other.FindRecordById(ids[i])->Data(), mine[i]);
    }
}

TEST_F(VcardExchangeTest, AFileWithOneBadCardImportsNothing) {
    const std::string good = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n";
    vel::test::WriteFileBytes(dir.File("bad.vcf"), good + good + "BEGIN:VCARD\r\nFN:Cy\r\n");
    const VcardExchange::Outcome outcome = exchange.Import(*store, dir.File("bad.vcf"));
    EXPECT_EQ(outcome.status, vel::kErrBadExchangeFile);
    EXPECT_EQ(outcome.error, "line 9: the vCard has no END:VCARD");
    EXPECT_EQ(store->RecordCount(), 0u);
    EXPECT_EQ(exchange.Import(*store, dir.File("missing.vcf")).status, vel::kErrFileNotFound);
    EXPECT_EQ(exchange.Import(*store, dir.Path()).status, vel::kErrIsFolder);
}

TEST_F(VcardExchangeTest, AFailedExportLeavesTheOldFileWhole) {
    store->CommitRecord(*store->NewRecord(MakeCard({{kFirstName, "Ann"}})));
    // The target is a folder: the export fails and what was there stays.
    const std::string folder = dir.File("taken.vcf");
    std::filesystem::create_directory(folder);
    vel::test::WriteFileBytes(folder + "/inside", "kept");
    EXPECT_NE(exchange.Export(*store, folder).status, 0);
    EXPECT_EQ(vel::test::ReadFileBytes(folder + "/inside"), "kept");
    EXPECT_FALSE(std::filesystem::exists(folder + ".partial"));
}

// python3-vobject, a reader of another project, takes what we write.
TEST_F(VcardExchangeTest, PythonVobjectParsesWhatIsWritten) {
    // The note counts 302 characters in the output below: 300 x, one line break and one accented
    // letter. That takes both the folding and the escaped CR LF through the other reader.
    store->CommitRecord(*store->NewRecord(MakeCard(
        {{kFirstName, "Ann"}, {kLastName, "Lee, Jr."}, {kPhone1, "555-1"}, {kNotes, std::string(300, 'x') + "\r\n\xC3\xA9"}},
        true, "EMAIL:ann@example.com")));
    store->CommitRecord(*store->NewRecord(MakeCard({{kCompany, "Acme; Tools"}, {kFax, "555-2"}})));
    ASSERT_EQ(exchange.Export(*store, dir.File("out.vcf")).status, 0);
    // The script prints a line per card: formatted name, phone numbers, length of the note or 0,
    // and mail address or nothing.
    const std::string script = dir.File("read.py");
    vel::test::WriteFileBytes(script,
                              "import sys, vobject\n"
                              "for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):\n"
                              "    print(card.fn.value, '|', ','.join(t.value for t in card.contents.get('tel', [])),\n"
                              "          '|', len(card.note.value) if 'note' in card.contents else 0,\n"
                              "          '|', card.email.value if 'email' in card.contents else '')\n");
    // Errors go into the same pipe, so a Python failure shows up in the comparison at the end as
    // text.
    const std::string command = "/usr/bin/python3 " + script + " " + dir.File("out.vcf") + " 2>&1";
    // pclose as the deleter ends the process on an early return too. popen succeeds when the shell
    // starts, so a missing Python is not caught here but in the output.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string out;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) {
        out.append(buffer, n);
    }
    // In the first-name order: the firm without one first.
    EXPECT_EQ(out, "Acme; Tools | 555-2 | 0 | \nAnn Lee, Jr. | 555-1 | 302 | ann@example.com\n");
}

}  // namespace
}  // namespace names
