/*
 * Draws random commands against file A, runs each as a child process and compares what the files
 * list afterwards with models of A and B kept in memory. Run loops over PickOp and Step, and Step
 * hands syncs to StepSync. An acknowledged add, edit or delete only updates the model of A and
 * raises pending_; the next import, kill or sync lists the file and so checks those changes too.
 * The listing then replaces the model, which gives later edits and deletes their ids. A recorded
 * failure ends the loop.
 */
#include "CliStream.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "Integrity.h"
#include "TempDir.h"

namespace vel::soak {
namespace {

constexpr const char* kConflict = "Conflict copy: ";
// A small file keeps the stream quick: past this many records it deletes more.
constexpr size_t kFullFile = 40;

// Drops the ids, so that two files can be compared by text alone. Equal texts fold into one, which
// is why NextText numbers the texts it makes.
std::set<std::string> SetOf(const Listing& listing) {
    std::set<std::string> texts;
    for (const auto& [id, text] : listing) {
        texts.insert(text);
    }
    return texts;
}

// std::includes needs both ranges sorted, as sets are. An empty part is included in anything.
bool Includes(const std::set<std::string>& all, const std::set<std::string>& part) {
    return std::includes(all.begin(), all.end(), part.begin(), part.end());
}

// Whether every text of file came from one of the two sides, or is a conflict copy.
bool FromEither(const std::set<std::string>& file, const std::set<std::string>& one,
                const std::set<std::string>& other) {
    // rfind with position 0 can match only at the start, so this is a prefix test that does not
    // search the whole text.
    return std::all_of(file.begin(), file.end(), [&](const std::string& text) {
        return one.count(text) != 0 || other.count(text) != 0 || text.rfind(kConflict, 0) == 0;
    });
}

// Works on its own copy of base, so a caller can compare a listing with the model both before and
// after the change. New records are left out, because their ids are not known in advance.
Listing Applied(Listing base, const std::map<std::string, std::string>& changed,
                const std::set<std::string>& deleted) {
    for (const auto& [id, text] : changed) {
        base[id] = text;
    }
    for (const std::string& id : deleted) {
        base.erase(id);
    }
    return base;
}

std::string Describe(const Listing& listing) {
    std::ostringstream out;
    for (const auto& [id, text] : listing) {
        out << " " << id << "=" << text;
    }
    return out.str();
}

// A printed id ends with a line break. Left on, it would become part of the model's key and no
// longer match the id in a listing.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

CliStream::CliStream(SoakTool tool, std::string folder, std::vector<std::string> environment,
                     uint32_t seed)
    : tool_(std::move(tool)),
      folder_(std::move(folder)),
      a_(folder_ + "/A" + tool_.extension),
      b_(folder_ + "/B" + tool_.extension),
      runner_(std::move(environment), folder_),
      random_(seed) {}

void CliStream::Run(int kills, SoakCounts& counts) {
    // The other file starts with a record of its own.
    const std::string text = NextText("other");
    const KilledRun::Outcome made = runner_.Run(tool_.Add(b_, text));
    if (made.status != 0) {
        Fail(counts, "cannot make " + b_ + ": " + made.err);
        return;
    }
    modelB_[Trimmed(made.out)] = text;
    // The target is relative, because counts may come in with kills from earlier streams: 10
    // counted and 5 asked for means running until 15.
    const int target = counts.kills + kills;
    std::bernoulli_distribution killed(0.5);
    // A stream stops at its first failure: the files are then as the failure left them.
    while (counts.kills < target && counts.failures.empty()) {
        const Op op = PickOp();
        // An op's first run is never killed: it tells how long such a run takes.
        Step(op, took_.count(op) != 0 && killed(random_), counts);
    }
}

CliStream::Op CliStream::PickOp() {
    // Edit and delete need a record to pick, so an empty A gets only an add or an import, at even
    // odds.
    if (modelA_.empty()) {
        return std::uniform_int_distribution<int>(0, 1)(random_) == 0 ? Op::Add : Op::Import;
    }
    // Above 40 records this gives a delete half of the time, and the draw below adds two in ten of
    // the rest: 0.5 + 0.5 * 0.2 = 0.6 in all.
    if (modelA_.size() > kFullFile && std::bernoulli_distribution(0.5)(random_)) {
        return Op::Delete;
    }
    // Repeats are the weights: out of ten draws, three adds, two each of edit, delete and sync,
    // and one import.
    static const Op kOps[] = {Op::Add, Op::Add, Op::Add, Op::Edit, Op::Edit,
                              Op::Delete, Op::Delete, Op::Import, Op::Sync, Op::Sync};
    return kOps[std::uniform_int_distribution<size_t>(0, std::size(kOps) - 1)(random_)];
}

// The serial number goes up with each call, so no two texts of a stream are equal and a text
// identifies its record across both files.
std::string CliStream::NextText(const char* what) {
    return std::string(what) + " " + std::to_string(++serial_);
}

std::chrono::microseconds CliStream::Delay(Op op) {
    // Anywhere in a run, whatever a run takes on this machine, and some runs finish;
    // half of the kills aim at the end of a run, where it writes.
    const int64_t took = took_[op].count();
    // With a last full run of 10000 microseconds, a late kill falls between 6000 and 10500 and any
    // other between 0 and 12500. The upper bounds lie past the end, so some runs are acknowledged
    // although a kill was asked for.
    const bool late = std::bernoulli_distribution(0.5)(random_);
    return std::chrono::microseconds(std::uniform_int_distribution<int64_t>(
        late ? took * 6 / 10 : 0, late ? took * 21 / 20 : took * 5 / 4)(random_));
}

// Only records the failure. The caller has to return by itself where going on makes no sense.
void CliStream::Fail(SoakCounts& counts, const std::string& what) {
    counts.failures.push_back(tool_.name + " in " + folder_ + ": " + what);
}

// Change is filled in before the run starts, so the same description serves to update the model
// after an acknowledgement and to judge the file after a kill.
void CliStream::Step(Op op, bool kill, SoakCounts& counts) {
    if (op == Op::Sync) {
        StepSync(kill, counts);
        return;
    }
    std::vector<std::string> argv;
    Change change;
    const char* what = "";
    // Needs a model that is not empty, since size() - 1 would wrap around at zero; PickOp sees to
    // that. The id is returned as a copy, so it outlives later changes to the map.
    auto anyId = [&]() {
        auto it = modelA_.begin();
        std::advance(it, std::uniform_int_distribution<size_t>(0, modelA_.size() - 1)(random_));
        return it->first;
    };
    switch (op) {
        case Op::Add:
            what = "add";
            change.added.push_back(NextText("added"));
            argv = tool_.Add(a_, change.added.back());
            break;
        case Op::Edit: {
            what = "edit";
            const std::string id = anyId();
            change.changed[id] = NextText("edited");
            argv = tool_.Edit(a_, id, change.changed[id]);
            break;
        }
        case Op::Delete: {
            what = "delete";
            const std::string id = anyId();
            change.deleted.insert(id);
            argv = tool_.Delete(a_, id);
            break;
        }
        case Op::Import: {
            what = "import";
            const int lines = std::uniform_int_distribution<int>(1, 12)(random_);
            for (int i = 0; i < lines; ++i) {
                change.added.push_back(NextText("imported"));
            }
            const std::string csv = folder_ + "/in.csv";
            vel::test::WriteFileBytes(csv, tool_.ImportFile(change.added));
            argv = tool_.Import(a_, csv);
            break;
        }
        case Op::Sync:
            break;
    }
    const KilledRun::Outcome outcome =
        kill ? runner_.RunKilledAfter(argv, Delay(op)) : runner_.Run(argv);
    // Asks what happened, not what was wanted: a run that finished before its kill was due counts
    // as acknowledged, and its duration is as good as that of any full run.
    if (!outcome.killed) {
        if (outcome.status != 0) {
            Fail(counts, std::string(what) + " exited with " + std::to_string(outcome.status) +
                             ": " + outcome.err);
            return;
        }
        took_[op] = outcome.took;
        modelA_ = Applied(modelA_, change.changed, change.deleted);
        ++pending_;
        if (op == Op::Add && change.added.size() == 1) {
            // An add is acknowledged by the id it prints.
            const std::string id = Trimmed(outcome.out);
            if (id.empty()) {
                Fail(counts, "add exited with 0 but printed no id");
            }
            modelA_[id] = change.added.front();
            return;
        }
        // Edits and deletes are done here: the model already has their effect, and the next
        // listing will check it.
        if (change.added.empty()) {
            return;
        }
        // An import's ids are only known from the listing.
        Listing listing;
        if (!ListOf(a_, listing, counts)) {
            return;
        }
        Listing known;
        std::multiset<std::string> extra;
        // Splits the listing by id. Known ids must match the model exactly, which shows lost or
        // altered records. The rest must be the imported texts, compared as multisets so that a
        // line imported twice is noticed.
        for (const auto& [id, text] : listing) {
            if (modelA_.count(id) != 0) {
                known[id] = text;
            } else {
                extra.insert(text);
            }
        }
        if (known != modelA_ ||
            extra != std::multiset<std::string>(change.added.begin(), change.added.end())) {
            Fail(counts, "after an acknowledged import, A holds" + Describe(listing));
        }
        counts.acknowledged += pending_;
        pending_ = 0;
        // Takes over the listing for the ids of the imported records, which later edits and
        // deletes have to name.
        modelA_ = listing;
        return;
    }
    ++counts.kills;
    Listing listing;
    if (!ListOf(a_, listing, counts)) {
        return;
    }
    Listing known;
    std::multiset<std::string> extra;
    for (const auto& [id, text] : listing) {
        if (modelA_.count(id) != 0) {
            known[id] = text;
        } else {
            extra.insert(text);
        }
    }
    // The model still describes A before the killed command, so both allowed outcomes can be built
    // from it. For an import of three lines, extra may hold none of them or all three; two would
    // satisfy neither test.
    const bool none = known == modelA_ && extra.empty();
    const bool whole = known == Applied(modelA_, change.changed, change.deleted) &&
                       extra == std::multiset<std::string>(change.added.begin(),
                                                           change.added.end());
    if (!none && !whole) {
        Fail(counts, std::string("a killed ") + what + " left neither the file before it (" +
                         Describe(modelA_) + ") nor all of its change; A holds" +
                         Describe(listing));
    } else {
        counts.acknowledged += pending_;
    }
    pending_ = 0;
    // Only the listing tells whether the killed change landed, so the next step starts from what
    // the file holds now.
    modelA_ = listing;
    CheckFiles(counts);
}

void CliStream::StepSync(bool kill, SoakCounts& counts) {
    const std::vector<std::string> argv = tool_.Sync(a_, b_);
    const std::set<std::string> beforeA = SetOf(modelA_);
    const std::set<std::string> beforeB = SetOf(modelB_);
    const KilledRun::Outcome outcome =
        kill ? runner_.RunKilledAfter(argv, Delay(Op::Sync)) : runner_.Run(argv);
    const bool done = !outcome.killed && outcome.status == 0;
    if (!outcome.killed && !done) {
        Fail(counts, "sync exited with " + std::to_string(outcome.status) + ": " + outcome.err);
        return;
    }
    if (outcome.killed) {
        ++counts.kills;
    } else {
        took_[Op::Sync] = outcome.took;
        ++pending_;
    }
    Listing afterA;
    Listing afterB;
    if (!ListOf(a_, afterA, counts) || !ListOf(b_, afterB, counts)) {
        return;
    }
    const std::set<std::string> textsA = SetOf(afterA);
    const std::set<std::string> textsB = SetOf(afterB);
    // Nothing of A is lost, whatever became of the run; A takes only what B had.
    bool sound = Includes(textsA, beforeA) && FromEither(textsA, beforeA, beforeB);
    // Texts that B alone had may be gone, since A may have deleted or edited them. With A {x} and
    // B {x, y}, ending with {x} in both passes, and so does {x, y} in both. After a kill with A
    // {x, y} and B {z}, a B of {x, z} fails: it is neither the old B nor does it include y.
    if (done) {
        sound = sound && textsA == textsB;
    } else {
        // B is as it was, or it took all of A.
        sound = sound && (textsB == beforeB ||
                          (Includes(textsB, beforeA) && FromEither(textsB, beforeA, beforeB)));
    }
    if (!sound) {
        Fail(counts, std::string(done ? "an acknowledged" : "a killed") + " sync left A" +
                         Describe(afterA) + " and B" + Describe(afterB) + " from A" +
                         Describe(modelA_) + " and B" + Describe(modelB_));
    } else {
        counts.acknowledged += pending_;
    }
    pending_ = 0;
    // Both models take the new listings, because a sync can bring in records under ids that the
    // models do not have yet.
    modelA_ = afterA;
    modelB_ = afterB;
    if (outcome.killed) {
        CheckFiles(counts);
    }
}

bool CliStream::ListOf(const std::string& file, Listing& listing, SoakCounts& counts) {
    const KilledRun::Outcome run = runner_.Run(tool_.List(file));
    // Anything on standard error counts as a complaint, even with exit status 0. The caller's
    // listing is left untouched in that case.
    if (run.status != 0 || !run.err.empty()) {
        Fail(counts, "list of " + file + " exited with " + std::to_string(run.status) + ": " +
                         run.err);
        return false;
    }
    listing = tool_.ParseListing(run.out);
    return true;
}

void CliStream::CheckFiles(SoakCounts& counts) {
    for (const std::string& file : {a_, a_ + ".dbk", b_, b_ + ".dbk"}) {
        if (!std::filesystem::exists(file)) {
            continue;
        }
        // Each file is judged before the program's own check below opens it. A failure does not
        // end the loop, so one kill can report several damaged files.
        const std::string verdict = IntegrityAfterRollback(file, folder_ + "/copy");
        if (verdict != "ok") {
            Fail(counts, "integrity check of " + file + ": " + verdict);
        }
        const std::vector<std::string> check = tool_.Check(file);
        // An empty command means that the tool has no check of its own. Backups get only the
        // integrity check above.
        if (!check.empty() && file.find(".dbk") == std::string::npos) {
            const KilledRun::Outcome run = runner_.Run(check);
            if (run.status != 0 || !run.err.empty()) {
                Fail(counts, "check of " + file + " exited with " +
                                 std::to_string(run.status) + ": " + run.out + run.err);
            }
        }
    }
}

}  // namespace vel::soak
