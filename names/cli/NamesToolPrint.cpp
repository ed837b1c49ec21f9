/*
 * Turns the words of the print command into a layout, a set of cards and a PDF, and lists the
 * templates that can be named. Print works in stages: it checks the words and finds the template
 * before it opens the address book, then picks the card ids, queues them on the printout made for
 * the layout, and runs that printout as a job on a PDF printer. Each stage returns its own status,
 * so a later one relies on what the earlier ones settled. The table of layout words serves both
 * directions, from option to layout and from layout to message.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include <velcore/Clock.h>
#include <velcore/DateText.h>
#include <velcore/HostPrintJob.h>
#include <velcore/HostPrinter.h>
#include <velcore/ProfileFile.h>
#include <velcore/RecordAccessor.h>
#include <velcore/UserInfo.h>
#include <velcore/runtime/HostEnvironment.h>

#include "PdfOutput.h"
#include "cli/NamesTool.h"
#include "core/CardStore.h"
#include "core/NameIds.h"
#include "core/RoloApp.h"
#include "core/SortKey.h"
#include "printing/NamesPrintout.h"
#include "printing/TemplateList.h"

namespace names {
namespace {

// One row pairs the word typed after --layout with its layout; a new layout needs a row here to be
// chosen on the command line and to be named in messages. The wording of the --layout error in
// Print repeats these words by hand and has to be kept in step.
struct LayoutWord {
    const char* word;
    NamesLayout layout;
};
constexpr LayoutWord kLayouts[] = {
    {"addressbook", NamesLayout::kAddressBook}, {"contacts", NamesLayout::kContacts},
    {"namelist", NamesLayout::kNameList},       {"labels", NamesLayout::kLabels},
    {"fax", NamesLayout::kFax},                 {"envelope", NamesLayout::kEnvelope},
};

// Searches the table backwards, from layout to word; a layout without a row gives an empty string,
// not null, so the result can go straight into a %s or a std::string.
const char* WordOf(NamesLayout layout) {
    for (const LayoutWord& entry : kLayouts) {
        if (entry.layout == layout) {
            return entry.word;
        }
    }
    return "";
}

// The user's preferences as velcore keeps them: the labels and the About Me address.
std::unique_ptr<vel::ProfileFile> OpenPreferences() {
    const vel::HostEnvironment::Options options =
        vel::HostEnvironment::Options::FromEnvironment("/proc/self/exe");
    return vel::ProfileFile::Open(options.folders.config + "velcore.ini", false);
}

}  // namespace

int NamesTool::ListTemplates() {
    // The first column is entry.type, the same text Print compares with --template, so a name can
    // be copied from this list as it stands.
    for (const auto& [entry, layout] : TemplateList::FindAll(module_)) {
        std::fprintf(out_, "%s\t%s\n", entry.type.c_str(), WordOf(layout));
    }
    return kDone;
}

int NamesTool::Print(const std::string& path, const std::vector<std::string>& words) {
    std::optional<NamesLayout> layout;
    std::optional<std::string> templateName;
    std::optional<std::string> find;
    std::optional<std::string> output;
    bool checkedOnly = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // An option that needs a value but stands last fails its hasValue test and drops to the
        // final branch: with the single word --layout, i + 1 is 1 and so is the size, and the
        // answer is unknown option "--layout".
        const bool hasValue = i + 1 < words.size();
        if (word == "--checked") {
            checkedOnly = true;
        } else if (word == "--layout" && hasValue) {
            const std::string value = words[++i];
            for (const LayoutWord& entry : kLayouts) {
                if (value == entry.word) {
                    layout = entry.layout;
                }
            }
            if (!layout) {
                return BadArguments("--layout is addressbook, contacts, namelist, labels, fax "
                                    "or envelope, not \"" + value + "\"");
            }
        } else if (word == "--template" && hasValue) {
            templateName = words[++i];
        } else if (word == "--find" && hasValue) {
            find = words[++i];
            if (find->empty()) {
                return BadArguments("--find needs a text");
            }
        } else if (word == "--output" && hasValue) {
            output = words[++i];
        } else {
            return BadArguments("unknown option \"" + word + "\"");
        }
    }
    if (!layout || !output || output->empty()) {
        return BadArguments("print needs --layout and --output");
    }
    // Each of the two picks the cards in its own way: --find replaces the list of ids, --checked
    // filters it.
    if (checkedOnly && find) {
        return BadArguments("--checked and --find do not go together");
    }
    // A mismatch is refused both ways, a missing template as well as a superfluous one, so from
    // here on templateName is set exactly when needsTemplate is true.
    const bool needsTemplate = UsesTemplate(*layout);
    if (needsTemplate && !templateName) {
        return BadArguments(std::string("--layout ") + WordOf(*layout) + " needs --template NAME");
    }
    if (!needsTemplate && templateName) {
        return BadArguments(std::string("--layout ") + WordOf(*layout) + " takes no template");
    }
    std::string templatePath;
    if (needsTemplate) {
        // The search covers the templates of the chosen layout, so the name of a template for
        // another layout is refused too. The comparison is exact, case included, and the first
        // match wins.
        for (const TemplateList::Entry& entry : TemplateList::Find(module_, *layout)) {
            if (entry.type == *templateName) {
                templatePath = entry.path;
                break;
            }
        }
        if (templatePath.empty()) {
            return BadArguments("there is no " + std::string(WordOf(*layout)) + " template \"" +
                                *templateName + "\" (see --list-templates)");
        }
    }

    CardStore store(path);
    // The address book is opened neither for writing nor to be made when it is absent.
    if (const int status = Open(store, false, false); status != kDone) {
        return status;
    }
    std::vector<vel::RecordId> ids;
    // The ids are read even when --find is given; a failure here skips the search and is reported
    // by the shared check below.
    int16_t status = store.QueryIds(ids);
    std::set<vel::RecordId> found;
    std::vector<vel::RecordId> matches;
    if (status == 0 && find) {
        // Found names print in the order found.
        status = store.SearchRecords(*find, CardStore::TextTags(), matches);
    }
    if (status != 0) {
        return Refuse(path, status);
    }

    const std::unique_ptr<vel::ProfileFile> prefs = OpenPreferences();
    NamesPrintOptions options;
    options.sortField = kFirstName;
    options.paperSize = int16_t(prefs->ReadPrefInt(RoloApp::kSection, "Print Page Size", 3));
    options.user = vel::UserInfo::Load(*prefs);
    options.returnAddress = !options.user.IsEmpty();
    options.date = vel::FormatDate(vel::GetNowSeconds());
    options.labels.phone1 = vel::LoadResString(module_, kStringPhone1Default);
    options.labels.phone2 = vel::LoadResString(module_, kStringPhone2Default);
    options.labels.custom = vel::LoadResString(module_, kStringCustomDefault);

    const std::unique_ptr<NamesPrintout> printout = NamesPrintout::ForLayout(*layout, &store, module_);
    // The reporter has to be in place before LoadTemplate, since a failed load returns below
    // without printing a message of its own.
    printout->SetReporter([this](std::string_view message) {
        // A string_view need not end in a zero byte, so its length is passed along with the
        // pointer.
        std::fprintf(err_, "velcore-names: %.*s\n", int(message.size()), message.data());
    });
    printout->SetOptions(options);
    if (needsTemplate && !printout->LoadTemplate(templatePath)) {
        return kBadFile;
    }
    // Both sides are vectors of the same type, so this refers to one of them without a copy.
    const std::vector<vel::RecordId>& queued = find ? matches : ids;
    for (const vel::RecordId id : queued) {
        if (checkedOnly) {
            const vel::RecordPtr card = store.FindRecordById(id);
            // With --checked, an id whose card cannot be found is passed over like an unchecked
            // card; without it, ids are queued without being looked up.
            if (!card || vel::ConstRecordAccessor(card.get()).GetFieldShort(kCheckedTag) == 0) {
                continue;
            }
        }
        printout->Queue(id);
    }
    // An empty queue ends the command before OpenPdfPrinter is called for the output path. The
    // message depends on how the cards were picked: no match, no checked card, or no names.
    if (printout->QueueSize() == 0) {
        std::fprintf(err_, "velcore-names: %s: %s\n", path.c_str(),
                     vel::LoadResString(module_, find          ? kStringNoneFound
                                                  : checkedOnly ? kStringNoChecked
                                                                : kStringNoNames)
                         .c_str());
        return kBadFile;
    }
    const std::unique_ptr<vel::HostPrinter> printer = vel::qt::OpenPdfPrinter(*output, false);
    // The job is named after the file without its folders: books/friends.nm prints as friends.nm.
    const std::string name = std::filesystem::path(path).filename().string();
    vel::HostPrintJob job(*printer, name);
    if (!job.Run(*printout)) {
        std::fprintf(err_, "velcore-names: %s: %s\n", output->c_str(), job.Failure().c_str());
        return kBadFile;
    }
    return kDone;
}

}  // namespace names
