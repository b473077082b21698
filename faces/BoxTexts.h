#pragma once

#include "faces/TextWithNumber.h"
#include "model/table/MaterialDatabase.h"

// The texts of the dialog's boxes, which kestrin-cli shows too, exactly as
// the user sees them.
namespace kestrin::texts {

inline constexpr char kErrorCaption[] = "ERROR!";
inline constexpr char kQuestionCaption[] = "Create New?";
inline constexpr char kSuccessCaption[] = "SUCCESS!";

inline constexpr char kLoadDefineFailed[] = "ERROR! Unable to load file: MaterialManagerDefine.con\n";
inline constexpr char kLoadSettingsFailed[] = "ERROR! Unable to load file: MaterialManagerSettings.con\n";

inline constexpr char kNoSource[] = "ERROR! Please choose a source material name and try again.\n";
inline constexpr char kNoDestination[] =
    "ERROR! Please choose or name a destination material name and try again.\n";
inline constexpr char kBadDestinationName[] =
    "ERROR! A material name cannot contain double quotes or line breaks.\n";
inline constexpr char kTabInName[] =
    "ERROR! A material name cannot contain a tab: the files would read it back as a blank.\n";
inline constexpr auto kDestinationNameTooLongText = TextWithNumber<kLongestStorableName>(
    "ERROR! A material name can hold at most ", " characters.\n");
inline constexpr const char* kDestinationNameTooLong = kDestinationNameTooLongText.data();
inline constexpr char kUnstorableName[] =
    "ERROR! A material name holds a character that the material files cannot store.\n";
inline constexpr char kSameMaterial[] =
    "ERROR! Please choose two seperate materials\n"
    "Your source material name cannot be the same as your destination material name.";
inline constexpr char kSourceNotFound[] = "ERROR! Unable to find source material name!\n";
inline constexpr char kCreateQuestionFormat[] =
    "Unable to find destination material name!\n"
    "Would you like to create this as a new material?\n"
    "\n"
    "New Material name: \"%s\"";
inline constexpr char kCreateFailed[] = "ERROR! Unable to create the new material with the destination name!\n";
// Checked before a copy writes anything; %s is the file's name.
inline constexpr char kChangedByOtherFormat[] =
    "ERROR! %s was changed by another program since Kestrin loaded it.\n"
    "Nothing was saved.\n";
inline constexpr char kSaveDefineFailed[] = "ERROR! Unable to save material define file!\n";
inline constexpr char kSaveSettingsFailed[] = "ERROR! Unable to save material settings file!\n";
// A name read from the define file that a save cannot write back so that it
// is read again (between its double quotes, its line reaches the reader's
// limit); %s is the name. Nothing was saved.
inline constexpr auto kNameTooLongToSaveText = TextWithNumber<kLongestStorableName>(
    "ERROR! The material name \"%s\" is too long to be saved: a material name can hold at most ",
    " characters.\nNothing was saved.\n");
inline constexpr const char* kNameTooLongToSaveFormat = kNameTooLongToSaveText.data();
inline constexpr char kCopySucceeded[] = "Copy and Save was a Success!\n";

}  // namespace kestrin::texts
