#include "cli/ChangeSummary.h"

#include "cli/MaterialDescription.h"
#include "model/table/MaterialIndex.h"
#include "model/table/TableDiff.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace kestrin {

namespace {

std::string Count(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

using PlacedKeys = std::vector<std::pair<std::size_t, std::string_view>>;  // (first place, key)

// "  VERB N properties of WHAT: a, b", the keys in the order of their places.
void AppendKeys(std::string& out, std::string_view verb, PlacedKeys keys, const std::string& what)
{
    if (keys.empty())
        return;
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out += "  " + std::string(verb) + " " + Count(keys.size(), "property", "properties") + " of " + what;
    for (std::size_t i = 0; i < keys.size(); ++i)
        out.append(i == 0 ? ": " : ", ").append(keys[i].second);
    out += "\n";
}

// Keys whose values differ: those set (new or changed) by their places
// after, those removed by their places before.
struct KeyChanges {
    PlacedKeys set;
    PlacedKeys removed;

    void Add(const KeyValues* before, const KeyValues* after)
    {
        if (after)
            set.emplace_back(after->firstPlace, after->key);
        else
            removed.emplace_back(before->firstPlace, before->key);
    }

    void AppendTo(std::string& out, const std::string& what)
    {
        AppendKeys(out, "set", std::exchange(set, {}), what);
        AppendKeys(out, "remove", std::exchange(removed, {}), what);
    }
};

// The summary's lines, material by material as the comparison tells them.
class SummaryLines : public TableDiffReport {
public:
    SummaryLines(const MaterialDatabase& before, const MaterialDatabase& after, const std::vector<bool>& replaced)
        : before_(before), after_(after), afterIndex_(after), replaced_(replaced)
    {
    }

    void Unpaired(std::size_t before, std::size_t after) override
    {
        EndMaterial();
        if (before != kNoCounterpart)
            AppendRemoved(before_.materials[before]);
        else
            AppendCreated(after);
    }

    void Paired(std::size_t before, std::size_t after) override
    {
        EndMaterial();
        paired_ = {before, after};
    }

    void KeyDiffers(const CellPartner* partner, const KeyValues* before, const KeyValues* after) override
    {
        if (!partner) {
            materialKeys_.Add(before, after);
            return;
        }
        if (cellPartner_ && cellPartner_->id != partner->id)
            EndCell();
        cellPartner_ = *partner;
        cellKeys_.Add(before, after);
    }

    void CellsUnpaired(const CellPartner&, std::size_t beforeCount, std::size_t afterCount) override
    {
        EndCell();
        cellsRemoved_ += beforeCount;
        cellsAdded_ += afterCount;
    }

    std::string Finish()
    {
        EndMaterial();
        return std::move(out_);
    }

private:
    std::string PairedLabel() const { return MaterialLabel(after_.materials[paired_->second]); }

    // The cell whose keys were gathered, as "the cell of X for Y", Y the
    // first material after with the partner's id.
    void EndCell()
    {
        if (!cellPartner_)
            return;
        const std::optional<std::size_t> partner = afterIndex_.FindById(cellPartner_->id);
        const std::string partnerLabel =
            partner ? MaterialLabel(after_.materials[*partner]) : "id " + std::to_string(cellPartner_->id);
        cellKeys_.AppendTo(cellLines_, "the cell of " + PairedLabel() + " for " + partnerLabel);
        cellPartner_.reset();
    }

    void EndMaterial()
    {
        EndCell();
        if (!paired_)
            return;
        const std::string label = PairedLabel();
        materialKeys_.AppendTo(out_, label);
        const std::size_t cellsBefore = before_.materials[paired_->first].cells.size();
        const std::size_t cellsAfter = after_.materials[paired_->second].cells.size();
        if (!replaced_[paired_->second]) {
            out_ += std::exchange(cellLines_, {});
            if (cellsRemoved_ > 0)
                out_ += "  remove " + Count(cellsRemoved_, "cell", "cells") + " from " + label + "\n";
            if (cellsAdded_ > 0)
                out_ += "  add " + Count(cellsAdded_, "cell", "cells") + " to " + label + "\n";
        } else if (cellsBefore == 0 && cellsAfter > 0) {
            out_ += "  give " + label + " " + Count(cellsAfter, "cell", "cells") + "\n";
        } else if (cellsBefore > 0) {
            out_ += "  replace the " + Count(cellsBefore, "cell", "cells") + " of " + label + " with " +
                    std::to_string(cellsAfter) + "\n";
        }
        cellsRemoved_ = cellsAdded_ = 0;
        paired_.reset();
    }

    void AppendRemoved(const Material& material)
    {
        out_ += "  remove " + MaterialLabel(material) + " with id " + std::to_string(material.id) + " and its " +
                Count(material.cells.size(), "cell", "cells") + "\n";
    }

    // Every property of a created material, in order, as set.
    void AppendCreated(std::size_t place)
    {
        const Material& material = after_.materials[place];
        const std::string label = MaterialLabel(material);
        out_ += "  create " + label + " with id " + std::to_string(material.id) + "\n";
        PlacedKeys keys;
        for (const PropertyView property : material.properties)
            keys.emplace_back(keys.size(), property.key);
        AppendKeys(out_, "set", std::move(keys), label);
        if (material.cells.empty())
            return;
        const std::string cells = Count(material.cells.size(), "cell", "cells");
        out_ += replaced_[place] ? "  give " + label + " " + cells + "\n" : "  add " + cells + " to " + label + "\n";
    }

    const MaterialDatabase& before_;
    const MaterialDatabase& after_;
    MaterialIndex afterIndex_;
    const std::vector<bool>& replaced_;
    std::string out_;
    std::optional<std::pair<std::size_t, std::size_t>> paired_;  // before, after: the pair being told
    KeyChanges materialKeys_;
    std::optional<CellPartner> cellPartner_;
    KeyChanges cellKeys_;
    std::string cellLines_;
    std::size_t cellsRemoved_ = 0;
    std::size_t cellsAdded_ = 0;
};

}  // namespace

std::string SummarizeChanges(const MaterialDatabase& before, const MaterialDatabase& after, const ChangeNotes& notes,
                             std::size_t droppedLines)
{
    TableDiffOptions options;
    options.sameFolder = true;
    std::vector<bool> replaced(after.materials.size(), false);
    for (const Material* destination : notes.destinations) {
        const std::size_t place = static_cast<std::size_t>(destination - after.materials.data());
        if (!replaced[place])
            options.replacedCells.push_back(place);
        replaced[place] = true;
    }
    SummaryLines summary(before, after, replaced);
    CompareTables(before, after, options, summary);
    std::string changes = summary.Finish();
    if (droppedLines > 0)
        changes += "  drop " + Count(droppedLines, "line", "lines") + " of the files (kestrin-cli check lists them)\n";
    return "Dry run: nothing was written. A save would\n" + (changes.empty() ? "  change nothing\n" : changes);
}

}  // namespace kestrin
