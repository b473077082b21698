/*
 * Turns the outcome of a load, an operation or a save into the words a face shows for it. Three
 * functions read the same Outcome independently: one gives the error box's text, one the line
 * about an unfinished save, one the system's reason for a failed write. Each answers nullopt for a
 * kind it has no words for, so a caller can ask all of them in any order. They keep no state and
 * print nothing.
 */
#include "faces/OutcomeTexts.h"

#include "faces/BoxTexts.h"
#include "model/format/Quoted.h"
#include "model/save/PendingSave.h"
#include "model/table/MaterialDatabase.h"
#include "script/FileNameText.h"

#include <string_view>

namespace kestrin {

// `conversion` must occur in `format` and be two characters long, such as "%s". Without it, find
// gives npos and replace throws std::out_of_range.
std::string FormatText(const char* format, const char* conversion, const std::string& argument)
{
    std::string text = format;
    // The argument goes in as plain text, not through printf, so a "%" in a file or material name
    // stays as it is. Only the first match is replaced.
    text.replace(text.find(conversion), 2, argument);
    return text;
}

namespace {

// Shared by the box and the standard error line, so both name the same two ways out. It ends
// without a line break because each caller continues it differently.
std::string WaysOutOfAStuckSave()
{
    return "\"kestrin-cli undo\" puts back the pair as it was before that save; removing " + FileNameText(PendingRecordPath({})) +
           " keeps the files as they are.";
}

}  // namespace

// What outcome.text means depends on the kind: a material's name for NotFound, the end of the
// sentence "FILE is ..." for OwnFileInTheWay, the other folder's file for FileOfOther. Whoever
// makes an outcome must fill the fields that its case reads here.
std::optional<std::string> OutcomeBoxText(const Outcome& outcome)
{
    using Kind = Outcome::Kind;
    // Used by LoadFailed alone, where any file but the define file gets the settings text.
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
        // The fallback is the reverse of LoadFailed's: only the settings file's own name picks the
        // settings text.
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
    // The refusals that only kestrin-cli's edits and imports meet.
    case Kind::NotFound:
        return "ERROR! No material is named \"" + outcome.text + "\".\n";
    case Kind::NameTaken:
        return "ERROR! Another material is named " + Quoted(outcome.text) +
               " (letter case aside).\nChoose a name that no other material holds.\n";
    case Kind::LastMaterial:
        return "ERROR! " + Quoted(outcome.text) +
               " is the last material; a define file without materials could not be loaded again.\n"
               "Nothing was deleted.\n";
    case Kind::SameFolder:
        return "ERROR! OTHER is this folder: a material cannot be imported from its own files.\n"
               "Name another mod's folder, or use \"kestrin-cli copy\".\n";
    case Kind::SourceNotInOther:
        return "ERROR! No material of the other folder is named \"" + outcome.text + "\".\n";
    case Kind::FileOfOther:
        return "ERROR! This folder's " + outcome.file + " is the other folder's " + outcome.text +
               " under another path (a link, or the same file): a save here could change the other folder, "
               "which an import only reads.\nNothing was written; give this folder a copy of the file of its own.\n";
    case Kind::NameOrIdKey:
        return "ERROR! A material's \"name\" and \"active\" (its id) are not set here.\n"
               "Give a material another name with \"kestrin-cli rename\"; ids do not change.\n";
    case Kind::CellIdsKey:
        return "ERROR! A cell's \"createCell\" holds the cell's ids, which every save writes itself.\n"
               "Set another key.\n";
    case Kind::LineBreak:
        return "ERROR! A key or value cannot hold a line break or a zero byte.\nGive each on one line.\n";
    case Kind::BadKey:
        return "ERROR! A key cannot be empty or hold a blank or a tab.\nGive the key as one word.\n";
    case Kind::EmptyValue:
        return "ERROR! A value cannot be empty: the next load would pass over its line.\nGive a value.\n";
    case Kind::ValueBlanks:
        return "ERROR! The next load would not read this value back as given: a tab between words comes back "
               "as a blank, a blank at its end is lost.\nSeparate words with blanks and end the value with a word.\n";
    // A kind added to Outcome without a case here ends up without a box, and this default keeps
    // the compiler from warning about it.
    default:
        return std::nullopt;
    }
}

namespace {

// Why a killed save could not be finished, by the code FinishPendingSave gives.
std::string StuckText(const Outcome& outcome)
{
    // outcome.text is a code compared letter by letter, so these words must match those
    // FinishPendingSave sets. With "missing" and a file F the result is "the saved version of F is
    // gone".
    const std::string& file = outcome.file;
    if (outcome.text == "missing")
        return "the saved version of " + file + " is gone";
    if (outcome.text == "changed")
        return "the saved version of " + file + " is not what the save wrote";
    if (outcome.text == "not replaced")
        return file + " could not be replaced (" + outcome.reason + ")";
    // Any other code ends here and is reported as a lock failure, so a new code needs its own test
    // above.
    return "the folder could not be locked (" + outcome.reason + ")";
}

}  // namespace

// The texts carry no line break at their end, unlike the box texts put together above.
// PendingSaveStuck is the one kind that has both a box and a line.
std::optional<std::string> PendingSaveLine(const Outcome& outcome)
{
    if (outcome.kind == Outcome::Kind::PendingSaveFinished)
        return "finished a save that was cut short: " + outcome.file + " replaced with its saved version";
    if (outcome.kind == Outcome::Kind::PendingSaveStuck)
        return "a save that was cut short could not be finished: " + StuckText(outcome) +
               "; nothing was changed, and " + std::string(kDefineFileName) +
               " may hold the saved version beside the old " + outcome.file + ". " + WaysOutOfAStuckSave() +
               " Until then nothing is saved here";
    // Here outcome.text is put between the brackets as it stands, as the reason the record was
    // passed over.
    if (outcome.kind == Outcome::Kind::PendingRecordIgnored)
        return outcome.file + " is not a record of a save of this folder (" + outcome.text + "): left as it is";
    return std::nullopt;
}

std::optional<std::string> FailureReasonLine(const Outcome& outcome)
{
    // Other kinds can carry a reason too, as PendingSaveStuck does, but that one is already worked
    // into its own line.
    if (outcome.kind != Outcome::Kind::WriteFailed || outcome.reason.empty())
        return std::nullopt;
    // The file is named as the outcome gives it, so this line can name a file for which the box
    // shows the define file's text.
    return outcome.file + ": " + outcome.reason;
}

}  // namespace kestrin
