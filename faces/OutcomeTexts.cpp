#include "faces/OutcomeTexts.h"

#include "model/table/MaterialDatabase.h"
#include "model/save/PendingSave.h"
#include "script/FileNameText.h"
#include "ui/DialogTexts.h"

#include <string_view>

namespace kestrin {

std::string FormatText(const char* format, const char* conversion, const std::string& argument)
{
    std::string text = format;
    text.replace(text.find(conversion), 2, argument);
    return text;
}

namespace {

std::string WaysOutOfAStuckSave()
{
    return "\"kestrin-cli undo\" puts back the pair as it was before that save; removing " + FileNameText(PendingRecordPath({})) +
           " keeps the files as they are.";
}

}  // namespace

std::optional<std::string> DialogErrorText(const Outcome& outcome)
{
    using Kind = Outcome::Kind;
    const bool defineFile = outcome.file == kDefineFileName;
    switch (outcome.kind) {
    case Kind::LoadFailed:
        return defineFile ? texts::kLoadDefineFailed : texts::kLoadSettingsFailed;
    case Kind::NoSource:
        return texts::kNoSource;
    case Kind::NoDestination:
        return texts::kNoDestination;
    case Kind::BadName:
        return texts::kBadDestinationName;
    case Kind::TabInName:
        return texts::kTabInName;
    case Kind::NameTooLong:
        return texts::kDestinationNameTooLong;
    case Kind::SameMaterial:
        return texts::kSameMaterial;
    case Kind::SourceNotFound:
        return texts::kSourceNotFound;
    case Kind::CreateFailed:
        return texts::kCreateFailed;
    // Saving over a file that another program changed would throw its work away.
    case Kind::ChangedByOthers:
        return FormatText(texts::kChangedByOtherFormat, "%s", outcome.file);
    // A save refused at the folder's lock file is shown as the define file's, the first of the pair.
    case Kind::WriteFailed:
        return outcome.file == kSettingsFileName ? texts::kSaveSettingsFailed : texts::kSaveDefineFailed;
    case Kind::NameTooLongToSave:
        return FormatText(texts::kNameTooLongToSaveFormat, "%s", outcome.text);
    case Kind::PendingSaveStuck:
        return "ERROR! A save in this folder was cut short and could not be finished: " +
               std::string(kDefineFileName) + " may hold its saved version beside the old " + kSettingsFileName +
               ".\nNothing was saved. " + WaysOutOfAStuckSave() + "\n";
    case Kind::OwnFileInTheWay:
        return "ERROR! Nothing was saved: " + outcome.file + " is " + outcome.text +
               ", and Kestrin keeps the record of a save under way under that name.\n"
               "Move it out of the folder, then save again.\n";
    default:
        return std::nullopt;
    }
}

namespace {

// Why a killed save could not be finished, by the code FinishPendingSave gives.
std::string StuckText(const Outcome& outcome)
{
    const std::string& file = outcome.file;
    if (outcome.text == "missing")
        return "the saved version of " + file + " is gone";
    if (outcome.text == "changed")
        return "the saved version of " + file + " is not what the save wrote";
    if (outcome.text == "not replaced")
        return file + " could not be replaced (" + outcome.reason + ")";
    return "the folder could not be locked (" + outcome.reason + ")";
}

}  // namespace

std::optional<std::string> PendingSaveLine(const Outcome& outcome)
{
    if (outcome.kind == Outcome::Kind::PendingSaveFinished)
        return "finished a save that was cut short: " + outcome.file + " replaced with its saved version";
    if (outcome.kind == Outcome::Kind::PendingSaveStuck)
        return "a save that was cut short could not be finished: " + StuckText(outcome) +
               "; nothing was changed, and " + std::string(kDefineFileName) +
               " may hold the saved version beside the old " + outcome.file + ". " + WaysOutOfAStuckSave() +
               " Until then nothing is saved here";
    if (outcome.kind == Outcome::Kind::PendingRecordIgnored)
        return outcome.file + " is not a record of a save of this folder (" + outcome.text + "): left as it is";
    return std::nullopt;
}

std::optional<std::string> FailureReasonLine(const Outcome& outcome)
{
    if (outcome.kind != Outcome::Kind::WriteFailed || outcome.reason.empty())
        return std::nullopt;
    return outcome.file + ": " + outcome.reason;
}

}  // namespace kestrin
