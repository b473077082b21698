#include "model/format/LoadRecord.h"

#include "model/table/CaseFold.h"

namespace kestrin {

void LoadRecord::Line(const ScriptLineReader& reader, LineOutcome outcome, const LineTarget& target,
                      std::string_view key)
{
    RecordedLine& line = lines_.emplace_back();
    line.number = reader.lineNumber();
    line.outcome = outcome;
    line.target = target;
    line.textStart = text_.size();
    line.textSize = reader.line().size();
    text_.append(reader.line());
    if (outcome != LineOutcome::KeyAgain)
        return;
    // The first property of the key, whose value the line replaced.
    const PropertyList& properties = materials_[target.material].properties;
    for (std::size_t index = 0; index < properties.size(); ++index) {
        if (EqualsNoCase(properties[index].key, key)) {
            line.target.property = index;
            return;
        }
    }
}

void LoadRecord::Failed(const ScriptLineReader& reader)
{
    readerFailed_ = true;
    refusedLine_ = reader.refusedLine();
}

}  // namespace kestrin
