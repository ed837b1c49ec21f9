// velcore-todo FILE print: the pages of the print dialog, written into a PDF file.
#include <memory>
#include <optional>

#include <velcore/ByteOrder.h>
#include <velcore/ErrorFrame.h>
#include <velcore/FileRef.h>
#include <velcore/HostPrintJob.h>
#include <velcore/HostPrinter.h>
#include <velcore/ProfileFile.h>
#include <velcore/ResourceModule.h>
#include <velcore/runtime/HostEnvironment.h>

#include "PdfOutput.h"
#include "cli/ToDoTool.h"
#include "core/ToDoApp.h"
#include "core/ToDoIds.h"
#include "core/ToDoStore.h"
#include "printing/ToDoPrintout.h"

namespace tasks {
namespace {

// The module's texts for as long as the command runs.
class ModuleTexts {
public:
    ModuleTexts() {
        // Guarded returns true when the body raised an error. The error is then cleared and
        // module_ stays null, so the command goes on without the module instead of ending here.
        if (vel::Guarded(nullptr,
                         [this] { module_ = vel::OpenModuleResources(nullptr, vel::ThisModule()); })) {
            vel::ClearPendingError();
        }
    }
    ~ModuleTexts() { vel::CloseModuleResources(module_); }
    // A copy would close the same module a second time in its destructor.
    ModuleTexts(const ModuleTexts&) = delete;
    ModuleTexts& operator=(const ModuleTexts&) = delete;
    // The pointer is good only as long as this object lives.
    const vel::ResourceModule* Module() const { return module_; }

private:
    vel::ResourceModule* module_ = nullptr;
};

// The name the user gave status 2 on the To-Do preference page, or "Custom".
std::string CustomStatusName(const vel::ResourceModule* module) {
    const vel::HostEnvironment::Options options = vel::HostEnvironment::Options::FromEnvironment("");
    const std::unique_ptr<vel::ProfileFile> prefs =
        vel::ProfileFile::Open(options.folders.config + "velcore.ini", false);
    std::string name = prefs ? prefs->ReadProfileString(ToDoApp::kSection, "Custom Status", "",
                                                        ToDoApp::kCustomStatusBytes)
                             : std::string();
    // Missing preferences and an empty name both end here, with the caption from the module's
    // resources.
    return name.empty() ? vel::LoadResString(module, kStringCustom) : name;
}

// The order the To-Do window shows, from its settings block; by priority without one.
void UseWindowOrder(ToDoStore& store) {
    std::string block;
    // The order is stored in bytes 2 and 3 of the block, so fewer than 4 bytes cannot hold it and
    // count as no settings.
    if (store.ReadFileBlock(1, block) != 0 || block.size() < 4) {
        store.SetIndex(kSortByPriority);
        return;
    }
    // Big-endian and signed: the bytes 00 03 at offset 2 give index 3.
    store.SetIndex(int16_t(vel::LoadBE16(reinterpret_cast<const uint8_t*>(block.data()) + 2)));
}

}  // namespace

// Checks all the words before the list is opened, so a wrong argument touches no file. A repeated
// option overwrites the earlier value.
int ToDoTool::Print(const std::string& path, std::vector<std::string> words) {
    bool archived = false;
    bool guides = false;
    std::optional<std::string> size;
    std::optional<std::string> output;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--archived" || word == "--guides") {
            (word == "--archived" ? archived : guides) = true;
            continue;
        }
        if (word != "--size" && word != "--output") {
            return BadArguments("print takes no " + word);
        }
        // This must come before the ++i below, which would otherwise read past the last word. The
        // value is taken as it stands, even when it starts with dashes.
        if (i + 1 == words.size()) {
            return BadArguments(word + " needs a value");
        }
        (word == "--size" ? size : output) = words[++i];
    }
    if (!output || output->empty()) {
        return BadArguments("print needs --output OUT.pdf");
    }
    const std::string sizeText = size.value_or("3");
    // One character from 0 to 3 is accepted, so "03" and an empty value are refused. The
    // subtraction below relies on that: '2' - '0' gives 2.
    if (sizeText.size() != 1 || sizeText[0] < '0' || sizeText[0] > '3') {
        return BadArguments("--size is 0, 1, 2 or 3, not \"" + sizeText + "\"");
    }
    ToDoPrintSettings settings;
    settings.paperSize = int16_t(sizeText[0] - '0');
    // Guides only go around a page smaller than the sheet.
    settings.guides = guides && settings.paperSize != vel::HostPrintable::k85x11 ? 1 : 0;
    settings.printArchived = archived ? 1 : 0;

    ToDoStore store(path);
    if (const int opened = Open(store, false, false); opened != kDone) {
        return opened;
    }
    // Needs the opened store, since it reads a block of the file, and has to run before the job so
    // that the pages follow the window's order.
    UseWindowOrder(store);
    // Declared before the printout, which is given the module pointer, so the module is closed
    // after the printout is gone.
    const ModuleTexts texts;
    const std::string name = vel::FileNameOfPath(path);
    ToDoPrintout printout(texts.Module(), &store, settings, CustomStatusName(texts.Module()));
    const std::unique_ptr<vel::HostPrinter> printer = vel::qt::OpenPdfPrinter(*output, false);
    vel::HostPrintJob job(*printer, name);
    const bool printed = job.Run(printout);
    // The printout works on the store during Run, so the file is closed after the job and before
    // its result is looked at.
    store.CloseDatabaseFile();
    if (!printed) {
        std::fprintf(err_, "velcore-todo: %s: %s\n", output->c_str(), job.Failure().c_str());
        return kBadFile;
    }
    return kDone;
}

}  // namespace tasks
