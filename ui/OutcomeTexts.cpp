#include "ui/OutcomeTexts.h"

#include "model/MaterialDatabase.h"
#include "ui/DialogTexts.h"

#include <string_view>

namespace kestrin {

std::string FormatText(const char* format, const char* conversion, const std::string& argument)
{
    std::string text = format;
    text.replace(text.find(conversion), 2, argument);
    return text;
}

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
    case Kind::WriteFailed:
        return defineFile ? texts::kSaveDefineFailed : texts::kSaveSettingsFailed;
    case Kind::NameTooLongToSave:
        return FormatText(texts::kNameTooLongToSaveFormat, "%s", outcome.text);
    default:
        return std::nullopt;
    }
}

}  // namespace kestrin
