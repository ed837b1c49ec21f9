/*
 * Runs the calendar program as a separate process on a file in a temporary directory and compares
 * exit status, output and error text with literal expectations. The delete and move tests rebuild
 * the same three events before each case, because the cases name events by id; a listing then
 * shows what a command changed, or that a refused one changed nothing. JSON output goes through a
 * small parser kept here, so those checks compare decoded values and do not depend on field order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "RunProgram.h"
#include "TempDir.h"

namespace cal::test {
namespace {

using vel::test::ProgramRun;
using vel::test::RunProgram;

// A flat JSON object as list and show write it: the values as JSON would read them,
// strings unescaped, others as written. nullopt when the line is no such object.
std::optional<std::map<std::string, std::string>> ParseObject(const std::string& line) {
    size_t i = 0;
    // Reads one quoted string at i, appends it unescaped to out and leaves i just past the closing
    // quote. False means no opening quote, a raw control byte, a bad escape or an end before the
    // closing quote; callers then give up, so i and a half-filled out do not matter.
    auto string = [&](std::string& out) {
        if (i >= line.size() || line[i] != '"') {
            return false;
        }
        for (++i; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"') {
                ++i;
                return true;
            }
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
            // and be taken for a control byte.
            if (uint8_t(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++i >= line.size()) {
                return false;
            }
            switch (line[i]) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u':
                    if (i + 4 >= line.size()) {
                        return false;
                    }
                    out += char(std::stoi(line.substr(i + 1, 4), nullptr, 16));
                    i += 4;
                    break;
                default: return false;
            }
        }
        return false;
    };
    std::map<std::string, std::string> fields;
    if (line.empty() || line[i++] != '{') {
        return std::nullopt;
    }
    while (i < line.size() && line[i] != '}') {
        std::string name, value;
        if (!string(name) || i >= line.size() || line[i++] != ':') {
            return std::nullopt;
        }
        if (line[i] == '"') {
            if (!string(value)) {
                return std::nullopt;
            }
        } else {
            // Without a further , or } end is npos: the rest becomes the value and, if it passes
            // the test below, the loop ends and i + 1 wraps to 0, which the length check after the
            // loop rejects.
            const size_t end = line.find_first_of(",}", i);
            value = line.substr(i, end - i);
            i = end;
            if (value != "true" && value != "false" && value != "null" &&
                value.find_first_not_of("-0123456789") != std::string::npos) {
                return std::nullopt;
            }
        }
        fields[name] = value;
        if (i < line.size() && line[i] == ',') {
            ++i;
        }
    }
    // The closing brace must be the last character, so {"a":1}x fails, and so does {"a":1 without
    // its brace.
    if (i + 1 != line.size()) {
        return std::nullopt;
    }
    return fields;
}

class CalToolEventsTest : public ::testing::Test {
protected:
    ProgramRun Cal(std::vector<std::string> args) {
        args.insert(args.begin(), calendar);
        return RunProgram(VELCORE_CAL, std::move(args), dir);
    }
    void Add(std::vector<std::string> args) {
        args.insert(args.begin(), "add");
        const ProgramRun run = Cal(args);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    std::string List() {
        return Cal({"list", "--from", "2026-12-21", "--to", "2026-12-31"}).out;
    }
    // 1 a one-time event, 2 a weekly series on Mondays 12-21 and 12-28, 3 a private one.
    void AddEvents() {
        // Ids follow the order of these adds in an empty file, so reordering them breaks the ids
        // in the expected text.
        Add({"Dentist", "2026-12-21", "9:00", "10:00"});
        Add({"Gym", "2026-12-21", "6pm", "--repeat", "5", "--until", "2026-12-31"});
        Add({"Salary talk", "2026-12-22", "--private"});
    }

    vel::test::TempDir dir;
    std::string calendar = dir.File("My.CL");
};

struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;    // in the error, when status is not 0
    std::string listed;  // list of 12-21..12-31 after it
};

// Fields are date, time, id, kind and text, split by tabs. An untimed event has an empty time,
// hence the two tabs in a row in kPrivate.
const std::string kDentist = "2026-12-21\t9:00am-10:00am\t1\tone-time\tDentist\n";
const std::string kGym21 = "2026-12-21\t6:00pm\t2\trepeating\tGym\n";
const std::string kPrivate = "2026-12-22\t\t3\tone-time\tPrivate\n";
const std::string kGym28 = "2026-12-28\t6:00pm\t2\trepeating\tGym\n";
const std::string kAll = kDentist + kGym21 + kPrivate + kGym28;

TEST_F(CalToolEventsTest, DeleteTakesAnEventASeriesOrPartOfIt) {
    // With --this one date goes, with --future that date and what follows; 12-28 is the last date,
    // so the first Gym line stays. Refused deletes must leave kAll.
    const std::vector<Case> cases = {
        {{"delete", "1"}, 0, "", kGym21 + kPrivate + kGym28},
        {{"delete", "2"}, 0, "", kDentist + kPrivate},
        {{"delete", "2", "--date", "2026-12-21", "--this"}, 0, "", kDentist + kPrivate + kGym28},
        {{"delete", "2", "--date", "2026-12-28", "--future"}, 0, "", kDentist + kGym21 + kPrivate},
        {{"delete", "3"}, 0, "", kDentist + kGym21 + kGym28},
        {{"delete", "12"}, 1, "no event has the id 12", kAll},
        {{"delete", "2", "--date", "2026-12-22", "--this"}, 1, "event 2 does not occur on 2026-12-22", kAll},
        {{"delete", "1", "--date", "2026-12-21", "--this"}, 1, "event 1 does not repeat", kAll},
        {{"delete", "2", "--date", "2026-12-21"}, 1, "--date needs --this or --future", kAll},
        {{"delete", "2", "--this"}, 1, "--this and --future need --date", kAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // Gives the case an empty calendar and so ids 1 to 3 again; removing a file that is not
        // there yet is no error.
        std::filesystem::remove(calendar);
        AddEvents();
        const ProgramRun run = Cal(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // An empty says is found at position 0, so this holds for the cases that succeed.
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(List(), c.listed);
    }
}

TEST_F(CalToolEventsTest, MoveKeepsTheTimeOfDayAndMovesOneOccurrenceOfASeries) {
    // A moved event is listed by its new date, so Dentist on 12-24 comes between Private and the
    // second Gym. A moved occurrence keeps id 2 and the kind repeating.
    const std::vector<Case> cases = {
        {{"move", "1", "--to", "2026-12-24"}, 0, "",
         kGym21 + kPrivate + "2026-12-24\t9:00am-10:00am\t1\tone-time\tDentist\n" + kGym28},
        {{"move", "2", "--date", "2026-12-28", "--to", "2026-12-30"}, 0, "",
         kDentist + kGym21 + kPrivate + "2026-12-30\t6:00pm\t2\trepeating\tGym\n"},
        {{"move", "2", "--to", "2026-12-30"}, 1, "move needs --date", kAll},
        {{"move", "2", "--date", "2026-12-29", "--to", "2026-12-30"}, 1,
         "event 2 does not occur on 2026-12-29", kAll},
        {{"move", "9", "--to", "2026-12-30"}, 1, "no event has the id 9", kAll},
        {{"move", "1"}, 1, "move needs --to DATE", kAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        std::filesystem::remove(calendar);
        AddEvents();
        const ProgramRun run = Cal(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(List(), c.listed);
    }
}

TEST_F(CalToolEventsTest, ShowWritesEveryFieldInWordsAndMasksPrivateText) {
    AddEvents();
    struct Shown {
        std::string id;
        int status;
        std::string out;
    };
    const std::vector<Shown> cases = {
        {"1", 0,
         "id: 1\nkind: one-time\ntext: Dentist\ndate: 2026-12-21\ntime: 9:00am-10:00am\n"
         "repeat: does not repeat\nalarm: none\nprivate: no\n"},
        {"2", 0,
         "id: 2\nkind: repeating\ntext: Gym\ndate: 2026-12-21\ntime: 6:00pm\n"
         "repeat: every Monday until 2026-12-31\nalarm: none\nprivate: no\n"},
        {"3", 0,
         "id: 3\nkind: one-time\ntext: Private\ndate: 2026-12-22\ntime: untimed\n"
         "repeat: does not repeat\nalarm: none\nprivate: yes\n"},
        {"4", 1, ""},
    };
    for (const Shown& c : cases) {
        const ProgramRun run = Cal({"show", c.id});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
    EXPECT_NE(Cal({"show", "4"}).err.find("no event has the id 4"), std::string::npos);
    EXPECT_EQ(Cal({"show", "1", "--format", "xml"}).status, 1);
}

TEST_F(CalToolEventsTest, JsonLinesParseAndKeepTheTextByteForByte) {
    // Holds a quote, a backslash, a non-ASCII letter, a tab, a control byte and a newline; JSON
    // has to escape these except for the letter. The space after \x01 ends the hex escape.
    const std::string text = "Say \"hi\" \\ to Zoë\tat\x01 noon\nplease";
    Add({text, "2026-12-21", "9:00", "10:00"});
    Add({"Salary talk", "2026-12-21", "--private"});
    const ProgramRun run = Cal({"list", "--from", "2026-12-21", "--to", "2026-12-21", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::map<std::string, std::string>> objects;
    size_t start = 0;
    for (size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
        // A newline written raw inside the text would split its object here, and ParseObject would
        // refuse the pieces.
        const auto object = ParseObject(run.out.substr(start, end - start));
        ASSERT_TRUE(object) << run.out.substr(start, end - start);
        objects.push_back(*object);
    }
    ASSERT_EQ(objects.size(), 2u);
    // The untimed event comes first though it was added second. Indexing a missing field gives an
    // empty string, which fails the comparison.
    EXPECT_EQ(objects[0]["text"], "Private");
    EXPECT_EQ(objects[0]["private"], "true");
    EXPECT_EQ(objects[0]["start"], "null");
    EXPECT_EQ(objects[1]["text"], text);
    EXPECT_EQ(objects[1]["id"], "1");
    EXPECT_EQ(objects[1]["kind"], "one-time");
    EXPECT_EQ(objects[1]["date"], "2026-12-21");
    EXPECT_EQ(objects[1]["start"], "09:00");
    EXPECT_EQ(objects[1]["end"], "10:00");
    EXPECT_EQ(objects[1]["repeat"], "null");
    const ProgramRun shown = Cal({"show", "1", "--format", "json"});
    // Cuts the final newline, since ParseObject refuses a character after the brace. With no
    // output, size() - 1 wraps and substr gives an empty string, which ParseObject turns down as
    // well.
    const auto object = ParseObject(shown.out.substr(0, shown.out.size() - 1));
    ASSERT_TRUE(object) << shown.out;
    EXPECT_EQ(object->at("text"), text);
}

}  // namespace
}  // namespace cal::test
