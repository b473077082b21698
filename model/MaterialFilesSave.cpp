#include "model/MaterialFilesSave.h"

namespace kestrin {

SaveOutcome SaveMaterialFiles(MaterialDatabase& database, FileFingerprint& defineFingerprint,
                              FileFingerprint& settingsFingerprint)
{
    if (!FileStillMatches(kDefineFileName, defineFingerprint))
        return {SaveOutcome::Result::ChangedByOthers, kDefineFileName, {}};
    if (!FileStillMatches(kSettingsFileName, settingsFingerprint))
        return {SaveOutcome::Result::ChangedByOthers, kSettingsFileName, {}};
    if (database.SaveDefinitions(kDefineFileName, &defineFingerprint) == -1)
        return {SaveOutcome::Result::DefineFailed, kDefineFileName, {}};
    if (database.SaveSettings(kSettingsFileName, &settingsFingerprint) == -1)
        return {SaveOutcome::Result::SettingsFailed, kSettingsFileName, {}};
    return {};
}

}  // namespace kestrin
