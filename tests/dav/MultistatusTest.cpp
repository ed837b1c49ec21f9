// The reading of a server's multistatus answers: what a peer sends is input.

#include <gtest/gtest.h>

#include "Multistatus.h"

namespace vel::dav {
namespace {

// One answer mixes the shapes a reader must keep apart: a response with one propstat found and one
// not, a response with only a status of its own, and a sync token that stands beside the responses
// and belongs to none.
TEST(MultistatusTest, ReadsResponsesPropertiesAndTheSyncToken) {
    const QByteArray answer = R"(<?xml version="1.0"?>
<d:multistatus xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav">
  <d:response>
    <d:href>/alice/work/</d:href>
    <d:propstat><d:prop>
      <d:resourcetype><d:collection/><c:calendar/></d:resourcetype>
      <d:supported-report-set><d:supported-report><d:report><d:sync-collection/></d:report></d:supported-report></d:supported-report-set>
      <c:supported-calendar-component-set><c:comp name="VEVENT"/><c:comp name="VTODO"/></c:supported-calendar-component-set>
    </d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>
    <d:propstat><d:prop><d:displayname/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>
  </d:response>
  <d:response><d:href>/alice/work/gone.ics</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>
  <d:sync-token>http://example/sync/7</d:sync-token>
</d:multistatus>)";
    QString error;
    const std::optional<Multistatus> parsed = Multistatus::Parse(answer, error);
    ASSERT_TRUE(parsed) << error.toStdString();
    ASSERT_EQ(parsed->responses.size(), 2u);
    const Response& collection = parsed->responses[0];
    EXPECT_EQ(collection.href, "/alice/work/");
    // Properties are looked up as {namespace}name, so the prefixes d and c that the answer happens
    // to choose play no part.
    const Property* type = collection.Found("{DAV:}resourcetype");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->children.contains("{urn:ietf:params:xml:ns:caldav}calendar"));
    // The report name sits two elements below the property, inside supported-report and report,
    // yet is expected among the children, so the reader has to gather deeper elements as well.
    const Property* reports = collection.Found("{DAV:}supported-report-set");
    ASSERT_NE(reports, nullptr);
    EXPECT_TRUE(reports->children.contains("{DAV:}sync-collection"));
    const Property* components = collection.Found("{urn:ietf:params:xml:ns:caldav}supported-calendar-component-set");
    ASSERT_NE(components, nullptr);
    // The component names come from the name attributes of the comp elements, in document order.
    EXPECT_EQ(components->compNames, (QStringList{"VEVENT", "VTODO"}));
    EXPECT_EQ(collection.Found("{DAV:}displayname"), nullptr) << "a property of a 404 propstat is not found";
    // This response has no propstat; its 404 stands directly under it and tells that the resource
    // itself is gone.
    EXPECT_EQ(parsed->responses[1].status, 404);
    EXPECT_EQ(parsed->syncToken, "http://example/sync/7");
}

TEST(MultistatusTest, RefusesAnswersThatAreNotStrictlyAMultistatus) {
    // Some cases are not well-formed XML, such as the unclosed one and the second root. Others are
    // well-formed but break the expected structure, such as a response with no href or with two.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"not XML", "HTTP error page"},
        {"unclosed", "<d:multistatus xmlns:d=\"DAV:\"><d:response>"},
        {"another root", "<d:prop xmlns:d=\"DAV:\"/>"},
        {"root without the DAV namespace", "<multistatus/>"},
        {"document type with an entity",
         "<!DOCTYPE m [<!ENTITY x \"xxxxxxxx\">]><d:multistatus xmlns:d=\"DAV:\">&x;</d:multistatus>"},
        {"response without href",
         "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:status>HTTP/1.1 200 OK</d:status></d:response></d:multistatus>"},
        {"response with two hrefs",
         "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/a</d:href><d:href>/b</d:href></d:response></d:multistatus>"},
        {"a second root", "<d:multistatus xmlns:d=\"DAV:\"/><d:multistatus xmlns:d=\"DAV:\"/>"},
        {"element inside an href",
         "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href><x/></d:href></d:response></d:multistatus>"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(Multistatus::Parse(c.bytes, error)) << c.name;
        // A refusal must also say why, so an empty error fails the case even when nothing was
        // parsed.
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

// Five elements are open before the loop (multistatus, response, propstat, prop and x; the href is
// already closed), and the loop adds 100, so the document reaches 105 levels. It is well-formed,
// so the depth alone must cause the refusal, which the message check confirms.
TEST(MultistatusTest, RefusesNestingDeeperThanAnyAnswer) {
    QByteArray deep = "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/a</d:href><d:propstat><d:prop><d:x>";
    for (int i = 0; i < 100; ++i) {
        deep += "<d:y>";
    }
    for (int i = 0; i < 100; ++i) {
        deep += "</d:y>";
    }
    deep += "</d:x></d:prop></d:propstat></d:response></d:multistatus>";
    QString error;
    EXPECT_FALSE(Multistatus::Parse(deep, error));
    EXPECT_TRUE(error.contains("nests too deep")) << error.toStdString();
}

// Spaces around the line are ignored. Zero stands for a line that gives no usable status: one
// without the HTTP version, one whose code is no number, and one whose code, 999, is out of range.
TEST(MultistatusTest, StatusLines) {
    EXPECT_EQ(StatusOfLine("HTTP/1.1 200 OK"), 200);
    EXPECT_EQ(StatusOfLine(" HTTP/1.1 507 Insufficient Storage "), 507);
    EXPECT_EQ(StatusOfLine("200 OK"), 0);
    EXPECT_EQ(StatusOfLine("HTTP/1.1 abc"), 0);
    EXPECT_EQ(StatusOfLine("HTTP/1.1 999 Nine"), 0);
}

}  // namespace
}  // namespace vel::dav
