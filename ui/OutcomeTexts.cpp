/*
 * Turns the outcomes of loads, copies and saves into text for the user. DialogErrorText picks the
 * error box's text, while PendingSaveLine and FailureReasonLine build single lines without a line
 * break. Each looks at the outcome's kind first and gives nullopt for kinds it has no text for, so
 * a caller can try them on any outcome.
 */
#include "ui/OutcomeTexts.h"

#include "model/MaterialDatabase.h"
#include "ui/DialogTexts.h"

#include <string_view>

namespace kestrin {

std::string FormatText(const char* format, const char* conversion, const std::string& argument)
{
    std::string text = format;
    // Replaces the two characters of the conversion where it first occurs: "Materials Loaded: %d"
    // with "12" gives "Materials Loaded: 12". The format must contain it, since replace throws
    // std::out_of_range when find returns npos. A percent sign in the argument is kept as it is.
    text.replace(text.find(conversion), 2, argument);
    return text;
}

std::optional<std::string> DialogErrorText(const Outcome& outcome)
{
    using Kind = Outcome::Kind;
    // Only a load failure uses this; a file with any other name gets the settings text.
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
    default:
        return std::nullopt;
    }
}

namespace {

// Why a killed save could not be finished, by the code FinishPendingSave gives.
std::string StuckText(const Outcome& outcome)
{
    // The outcome's text is a code here, not words for the user, and its reason is used for just
    // two of the codes. A code that matches none falls through to the unreadable record.
    const std::string& file = outcome.file;
    if (outcome.text == "missing")
        return "the saved version of " + file + " is gone";
    if (outcome.text == "changed")
        return "the saved version of " + file + " is not what the save wrote";
    if (outcome.text == "not replaced")
        return file + " could not be replaced (" + outcome.reason + ")";
    if (outcome.text == "locked")
        return "the folder could not be locked (" + outcome.reason + ")";
    return "its record cannot be read";
}

}  // namespace

std::optional<std::string> PendingSaveLine(const Outcome& outcome)
{
    if (outcome.kind == Outcome::Kind::PendingSaveFinished)
        return "finished a save that was cut short: " + outcome.file + " replaced with its saved version";
    if (outcome.kind == Outcome::Kind::PendingSaveStuck)
        return "a save that was cut short could not be finished: " + StuckText(outcome) +
               "; nothing was changed, and " + std::string(kDefineFileName) +
               " may hold the saved version beside the old " + outcome.file;
    return std::nullopt;
}

std::optional<std::string> FailureReasonLine(const Outcome& outcome)
{
    // A failed write without a reason has nothing to add to its box, so it gives no line.
    if (outcome.kind != Outcome::Kind::WriteFailed || outcome.reason.empty())
        return std::nullopt;
    return outcome.file + ": " + outcome.reason;
}

}  // namespace kestrin
