#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <velcore/HostPrintable.h>
#include <velcore/HostRecord.h>
#include <velcore/RecordData.h>
#include <velcore/ResourceModule.h>

#include "printing/NamesLayout.h"
#include "printing/NamesPrintOptions.h"
#include "printing/PrintTemplate.h"

namespace names {

class CardStore;

// What the address book's six printouts share: the address book they print, a queue
// of the cards still to print (filled by the caller, emptied by the pages), the
// dialog's options, the template of the layouts that use one, the fonts and the
// strings.
//
// Usage: ForLayout, SetOptions, LoadTemplate (template layouts), Queue the cards, then
// run a vel::HostPrintJob on it.
class NamesPrintout : public vel::HostPrintable {
public:
    // What LoadTemplate and the printouts tell the user (the host's message box unless
    // set: the command line writes them on its error output).
    using Reporter = std::function<void(std::string_view message)>;

    // store: the cards (not owned); module: the names' strings.
    NamesPrintout(NamesLayout layout, CardStore* store, const vel::ResourceModule* module);
    ~NamesPrintout() override;

    // The printout of a layout.
    static std::unique_ptr<NamesPrintout> ForLayout(NamesLayout layout, CardStore* store,
                                                    const vel::ResourceModule* module);

    NamesLayout Layout() const { return layout_; }
    bool NeedsTemplate() const { return UsesTemplate(layout_); }

    // ---- Settings (before the job) ----
    // The paper, the guides and the rest; the typeface of the look is the caller's to
    // set (SetTypeface) when the options ask for it.
    virtual void SetOptions(const NamesPrintOptions& options);
    const NamesPrintOptions& Options() const { return options_; }
    void SetReporter(Reporter reporter) { reporter_ = std::move(reporter); }

    // Reads the template at path, replacing the one before. A bad directive shows
    // string 5613 naming it, and a file that cannot be read the host's error for it;
    // both return false and leave no template, so that nothing is printed.
    virtual bool LoadTemplate(const std::string& path);
    bool HasTemplate() const { return template_.has_value(); }
    const PrintTemplate* Template() const { return template_ ? &*template_ : nullptr; }

    // ---- The cards to print, in order ----
    void Queue(vel::RecordId id) { queue_.push_back(id); }
    void ClearQueue() { queue_.clear(); }
    size_t QueueSize() const { return queue_.size(); }

    // ---- The job's side ----
    void Start(const vel::HostPrinter& printer) override;
    bool HasNextPage() const override;

protected:
    // The next card to print, or null when none is left; Start reads the queued cards,
    // passing over those that have gone since they were queued.
    const vel::RecordPtr& FrontCard() const;
    void PopCard();
    size_t CardsLeft() const { return cards_.size(); }
    // The letter a card files under in the options' sort order.
    std::string LetterOf(const vel::HostRecord& card) const;
    // The label of a field in headings: the user's for the phones and the custom
    // field, else the string table's.
    std::string FieldLabel(int field) const;

    std::string String(int id) const;
    const vel::ResourceModule* Module() const { return module_; }
    void Report(std::string_view message) const;
    // A page begins: white, black ink, and the guides.
    void BeginPage(vel::HostPort& port) const;

private:
    NamesLayout layout_;
    CardStore* store_;
    const vel::ResourceModule* module_;
    NamesPrintOptions options_;
    Reporter reporter_;
    std::optional<PrintTemplate> template_;
    std::deque<vel::RecordId> queue_;
    std::deque<vel::RecordPtr> cards_;
};

}  // namespace names
