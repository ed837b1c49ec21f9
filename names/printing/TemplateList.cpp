/*
 * Scans template folders and pairs each print template with the layout it serves. The folders
 * become a list of paths, each file is opened for the "type" and "kind" of its "File" section, and
 * the result is sorted by type. The public lookups then keep the entries whose kind equals the
 * text LayoutKind gives for a layout. Nothing is cached, so a lookup that gets as far as the
 * folders reads them afresh.
 */
#include "printing/TemplateList.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <velcore/Diagnostics.h>
#include <velcore/TemplateDirectories.h>

#include "printing/TemplateFile.h"

namespace names {
namespace {

// "kind" and "type" as 64-byte buffers receive them.
constexpr size_t kValueBuffer = 64;

// The minimum of five asks for a character before the extension. Only ASCII letters are folded, so
// "a.pbg" passes whatever the locale.
bool IsTemplateName(const std::string& name) {
    if (name.size() < 5) {
        return false;
    }
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    return extension == ".PBG";
}

// The template files of the folders, a user's file hiding an installed one of its name.
std::vector<std::string> TemplatePaths(const std::vector<std::string>& folders) {
    std::vector<std::string> paths;
    std::set<std::string> seen;
    for (const std::string& folder : folders) {
        std::error_code error;
        std::vector<std::string> names;
        // With the error code a missing or unreadable folder ends the loop instead of throwing,
        // and the names gathered so far still count.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (IsTemplateName(name)) {
                names.push_back(name);
            }
        }
        // A directory lists its files in no set order; sorting makes the result repeatable.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            // The first folder to offer a name keeps it, so the preferred folder must come first.
            // Names are compared exactly, and before any file is opened.
            if (seen.insert(name).second) {
                paths.push_back((std::filesystem::path(folder) / name).string());
            }
        }
    }
    return paths;
}

struct Found {
    TemplateList::Entry entry;
    std::string kind;
};

std::vector<Found> ReadAll(const std::vector<std::string>& folders) {
    std::vector<Found> found;
    for (const std::string& path : TemplatePaths(folders)) {
        const std::unique_ptr<vel::ProfileFile> file = OpenTemplateFile(path);
        if (!file) {
            vel::DebugPrintf("print template %s cannot be read; it is not listed", path.c_str());
            continue;
        }
        Found one;
        one.entry.type = file->ReadProfileString("File", "type", "", kValueBuffer);
        one.entry.path = path;
        one.kind = file->ReadProfileString("File", "kind", "", kValueBuffer);
        if (!one.entry.type.empty()) {
            found.push_back(std::move(one));
        }
    }
    // Being stable, the sort leaves templates of equal type in folder order, then file name order.
    // The comparison is by bytes: "Zebra" comes before "apple".
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.entry.type < b.entry.type;
    });
    return found;
}

}  // namespace

std::vector<TemplateList::Entry> TemplateList::Find(const vel::ResourceModule* module,
                                                    NamesLayout layout) {
    if (!UsesTemplate(layout)) {
        return {};
    }
    return FindIn(vel::TemplateDirectories(kFamily), module, layout);
}

std::vector<TemplateList::Entry> TemplateList::FindIn(const std::vector<std::string>& folders,
                                                      const vel::ResourceModule* module,
                                                      NamesLayout layout) {
    const std::string kind = LayoutKind(module, layout);
    // A file without a "kind" reads as the empty default, so an empty kind here would match all of
    // those.
    if (kind.empty()) {
        return {};
    }
    std::vector<Entry> entries;
    for (Found& one : ReadAll(folders)) {
        if (one.kind == kind) {
            entries.push_back(std::move(one.entry));
        }
    }
    return entries;
}

std::vector<std::pair<TemplateList::Entry, NamesLayout>> TemplateList::FindAll(
    const vel::ResourceModule* module) {
    std::vector<std::pair<Entry, NamesLayout>> entries;
    for (Found& one : ReadAll(vel::TemplateDirectories(kFamily))) {
        for (const NamesLayout layout : {NamesLayout::kAddressBook, NamesLayout::kContacts,
                                         NamesLayout::kLabels, NamesLayout::kEnvelope}) {
            if (one.kind == LayoutKind(module, layout)) {
                entries.emplace_back(std::move(one.entry), layout);
                // The entry has been moved from, so the search must stop: a template goes to the
                // first layout that matches.
                break;
            }
        }
    }
    return entries;
}

}  // namespace names
