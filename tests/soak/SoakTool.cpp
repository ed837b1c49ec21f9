/*
 * Turns the soak's operations into argument lists for three command-line programs and turns their
 * printed listings back into a map from id to text. The kind chosen by the factory functions
 * decides the differences in syntax, columns and CSV headers. Nothing is run here: the functions
 * return the words of a command, the program's path first, and ParseListing takes the output that
 * the List command printed.
 */
#include "SoakTool.h"

#include <sstream>

namespace vel::soak {
namespace {

// Every record of the calendar's stream lies on this day.
constexpr const char* kDay = "2026-12-15";

// Splits a line at its tabs and keeps empty fields, so that a column keeps its index even when the
// ones before it are empty.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream parts(line);
    while (std::getline(parts, field, '\t')) {
        fields.push_back(field);
    }
    // getline gives no field after a last tab. Without this a to-do line with an empty text would
    // split into 6 fields rather than 7, and ParseListing would drop the record.
    if (!line.empty() && line.back() == '\t') {
        fields.emplace_back();
    }
    return fields;
}

}  // namespace

std::vector<std::string> SoakTool::Add(const std::string& file, const std::string& text) const {
    switch (kind) {
        case Kind::Calendar:
            return {program, file, "add", text, kDay};
        case Kind::Names:
            return {program, file, "add", "First Name=" + text};
        case Kind::ToDo:
            return {program, file, "add", text};
    }
    // Reached only if kind holds none of the enumerators.
    return {};
}

std::vector<std::string> SoakTool::Edit(const std::string& file, const std::string& id,
                                        const std::string& text) const {
    if (kind == Kind::Names) {
        return {program, file, "edit", id, "First Name=" + text};
    }
    return {program, file, "edit", id, "--text", text};
}

std::vector<std::string> SoakTool::Delete(const std::string& file, const std::string& id) const {
    return {program, file, "delete", id};
}

std::vector<std::string> SoakTool::Import(const std::string& file, const std::string& csv) const {
    return {program, file, "import", csv};
}

std::vector<std::string> SoakTool::Sync(const std::string& file, const std::string& other) const {
    return {program, file, "sync", other};
}

std::vector<std::string> SoakTool::List(const std::string& file) const {
    // The range must take in kDay and the date ImportFile writes, or records that are in the file
    // would be missing from the listing.
    if (kind == Kind::Calendar) {
        return {program, file, "list", "--from", "2026-12-01", "--to", "2026-12-31"};
    }
    return {program, file, "list"};
}

std::vector<std::string> SoakTool::Check(const std::string& file) const {
    if (kind == Kind::Calendar) {
        return {program, file, "check"};
    }
    // An empty list means there is no check to run, so a caller has to test for it before using
    // the first word.
    return {};
}

std::string SoakTool::ImportFile(const std::vector<std::string>& texts) const {
    std::string csv = kind == Kind::Calendar ? "Text,Date (m/d/y)\r\n"
                      : kind == Kind::Names  ? "First Name\r\n"
                                             : "Text\r\n";
    for (const std::string& text : texts) {
        // The text goes in unquoted: one with a comma, a quote or a line break would not come back
        // as a single field.
        csv += text + (kind == Kind::Calendar ? ",12/15/2026\r\n" : "\r\n");
    }
    return csv;
}

// A line with too few fields for its kind is skipped without an error, and a later line with the
// same id replaces the earlier one.
Listing SoakTool::ParseListing(const std::string& out) const {
    Listing records;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> fields = Fields(line);
        switch (kind) {
            case Kind::Calendar:  // date, times, id, kind, text
                if (fields.size() >= 5) {
                    records[fields[2]] = fields[4];
                }
                break;
            case Kind::Names:  // id, checked, salutation, first name, ...
                if (fields.size() >= 4) {
                    records[fields[0]] = fields[3];
                }
                break;
            case Kind::ToDo:  // id, priority, status, due, completed, archived, text
                if (fields.size() >= 7) {
                    records[fields[0]] = fields[6];
                }
                break;
        }
    }
    return records;
}

SoakTool SoakTool::Calendar(std::string program) {
    return {Kind::Calendar, "velcore-cal", std::move(program), ".CL"};
}

SoakTool SoakTool::Names(std::string program) {
    return {Kind::Names, "velcore-names", std::move(program), ".NM"};
}

SoakTool SoakTool::ToDo(std::string program) {
    return {Kind::ToDo, "velcore-todo", std::move(program), ".TD"};
}

}  // namespace vel::soak
