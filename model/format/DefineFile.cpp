// MaterialManagerDefine.con: one block of property lines per material, each
// block opened by its "active" line, which carries the id.
#include "model/table/MaterialDatabase.h"

#include "model/table/CaseFold.h"
#include "model/format/LoadRecord.h"
#include "model/memory/LoadedText.h"
#include "model/table/MaterialFileFormat.h"
#include "model/format/MaterialFileContents.h"
#include "model/format/SaveComparison.h"
#include "model/table/ParseId.h"
#include "script/Diagnostics.h"
#include "script/FileNameText.h"
#include "script/ScriptReader.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kestrin {

namespace {

// Caps the reservation made before the file's content is known. A file of 1800 bytes gets room for
// 101 materials, and a huge one gets room for no more than 1048576.
constexpr std::size_t kReservedMaterialsLimit = 1 << 20;
// The longest name that can be stored gives a line one byte short of the limit: prefix, key, a
// blank, two quotes and the name. One more byte reaches the limit, which WriteDefineFile counts as
// too long.
static_assert(kDefineLinePrefix.size() + kQuotedKey.size() + sizeof(" \"\"") - 1 + kLongestStorableName ==
              kLineLengthLimit - 1);

}  // namespace

// The length is tested before each append, so the result can hold limit + 1 bytes but no more.
// With limit 3, `abcdef` becomes `abcd`, and a caller can still tell that the text was too long.
void StripQuotes(std::string_view source, std::string& destination, std::size_t limit)
{
    destination.clear();
    for (const char c : source) {
        if (destination.size() > limit)
            break;
        if (c != '"')
            destination += c;
    }
}

int MaterialDatabase::LoadDefinitions(const ScriptSource& source, const DiagnosticReport& report)
{
    IgnoreLoadedLines ignore;
    return LoadDefinitionsWith(source, ignore, report);
}

int MaterialDatabase::LoadDefinitions(const ScriptSource& source, LoadRecord& record, const DiagnosticReport& report)
{
    return LoadDefinitionsWith(source, record, report);
}

// Returns 0, or -1 with an empty material list if the file cannot be opened or read to its end.
// The old materials go before the file is opened, so a failed load does not keep them.
template <typename Observer>
int MaterialDatabase::LoadDefinitionsWith(const ScriptSource& source, Observer& observer,
                                           const DiagnosticReport& report)
{
    materials_.clear();
    loadedTexts_.clear();
    ScriptLineReader reader(ScriptLineReader::LineNumbers::Off, report);
    if (reader.Open(source) != 0) {
        report.Print(" ERROR! Unable to parse file: %s\n", FileNameText(source.path).c_str());
        return -1;
    }
    observer.Start(reader);
    // Room for as many materials as the file could hold (its shortest
    // "active" line has 18 bytes), so that the list is never moved.
    materials_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(reader.fileSize() / 18 + 1, kReservedMaterialsLimit)));

    const auto text = std::make_shared<LoadedText>(reader.bytes());
    loadedTexts_.push_back(text);
    Material* current = nullptr;
    int count = 0;
    TokenViews tokens;
    std::string joined;
    std::string name;
    int read = 0;
    linesASaveDrops_ = 0;
    while ((read = reader.Next(tokens)) == 1) {
        const LineForm form = ClassifyDefineLine(tokens);
        LineOutcome outcome = form.outcome;
        if (outcome == LineOutcome::OpensMaterial) {
            current = &materials_.emplace_back();
            current->id = ParseId(tokens[1]);
            ++count;
        } else if (outcome == LineOutcome::Property && !current) {
            // No material is open yet, so `current` is null. The changed outcome has to count as
            // dropped, or the block below would dereference it.
            outcome = LineOutcome::BeforeFirstBlock;
        }
        LineTarget target;
        if (!IsDropped(outcome)) {
            std::string_view value = JoinedTokens(tokens, 1, joined);
            if (EqualsNoCase(form.key, kQuotedKey)) {
                StripQuotes(value, name, kLineLengthLimit);
                value = name;
            }
            target.material = materials_.size() - 1;
            // Replace-or-append: a key the material holds already keeps its place,
            // and the later line is not written again.
            if (current->properties.GetValue(form.key)) {
                // With two `name` lines in one block, the second one's value lands in the first
                // one's place, and the second line counts as dropped below.
                current->properties.SetValue(form.key, value);
                outcome = LineOutcome::KeyAgain;
            } else {
                current->properties.AppendLoaded(*text, form.key, value, LoadedTextAccess());
                target.property = current->properties.size() - 1;
            }
        }
        // Asked again because the branch above may have turned a kept line into a repeated key.
        if (IsDropped(outcome))
            ++linesASaveDrops_;
        observer.Line(reader.line(), outcome, target, form.key);
    }
    if (read < 0) {
        // The observer is told while the materials read so far are still there; they are cleared
        // right after.
        observer.Failed(reader);
        materials_.clear();
        report.Print(" ERROR! Unable to parse file: %s\n", FileNameText(source.path).c_str());
        return -1;
    }
    report.Print(" # Materials: %d\n", count);
    return 0;
}

template <typename File>
const Material* WriteDefineFile(const std::vector<Material>& materials, File& file)
{
    const Material* tooLong = nullptr;
    std::string lines;
    for (const Material& material : materials) {
        lines.clear();
        // The append must stay the left operand: once `tooLong` is set, swapped operands would
        // skip it and later materials would be written without their lines.
        if (AppendDefineLines(lines, material.properties) >= kLineLengthLimit && !tooLong)
            tooLong = &material;
        // A blank line ends each material.
        lines.append(kLineEnd);
        file.Write(lines);
    }
    // The first material with a line at or over the limit, or null. It points into `materials`,
    // and the whole list has been written either way.
    return tooLong;
}

// The template's body is in this source file, so each file type that other sources write to needs
// an instantiation here, or the link fails.
template const Material* WriteDefineFile(const std::vector<Material>&, SafeFileWriter&);
template const Material* WriteDefineFile(const std::vector<Material>&, MemoryFile&);
template const Material* WriteDefineFile(const std::vector<Material>&, SaveComparison&);

}  // namespace kestrin
