#pragma once

#include <map>
#include <string>
#include <vector>

namespace vel::soak {

// What a program lists of a file: each record's id and its text.
using Listing = std::map<std::string, std::string>;

// One of the command-line programs, as the soak drives it: how to add, change and
// delete a record by its text, import texts, synchronize, and list what a file holds.
struct SoakTool {
    enum class Kind { Calendar, Names, ToDo };

    Kind kind;
    std::string name;       // velcore-cal, ...
    std::string program;    // its path
    std::string extension;  // .CL, ...

    std::vector<std::string> Add(const std::string& file, const std::string& text) const;
    std::vector<std::string> Edit(const std::string& file, const std::string& id,
                                  const std::string& text) const;
    std::vector<std::string> Delete(const std::string& file, const std::string& id) const;
    std::vector<std::string> Import(const std::string& file, const std::string& csv) const;
    std::vector<std::string> Sync(const std::string& file, const std::string& other) const;
    std::vector<std::string> List(const std::string& file) const;
    // The whole check of a file, where the program has one; empty otherwise.
    std::vector<std::string> Check(const std::string& file) const;

    // A CSV file the program imports as one record per text.
    std::string ImportFile(const std::vector<std::string>& texts) const;
    // The records of a listing List printed.
    Listing ParseListing(const std::string& out) const;

    static SoakTool Calendar(std::string program);
    static SoakTool Names(std::string program);
    static SoakTool ToDo(std::string program);
};

}  // namespace vel::soak
