#pragma once

// Every text Kestrin shows before its dialog starts: about the folder or file
// it was started on. A path is appended to the texts that end in a colon and
// line break, followed by one more line break.
namespace kestrin::start_texts {

inline constexpr char kNoSuchPath[] = "ERROR! Unable to find this file or folder:\n";
inline constexpr char kNotMaterialFile[] =
    "ERROR! Kestrin opens a folder, or the file MaterialManagerDefine.con or MaterialManagerSettings.con "
    "in it, but not this file:\n";
inline constexpr char kCannotEnterFolder[] = "ERROR! Unable to open this folder:\n";
inline constexpr char kTooManyArguments[] =
    "ERROR! Kestrin opens one folder or file at a time, but was given more than one.\n";

// The title of the desktop's folder chooser (Linux, started without a folder).
inline constexpr char kChooseFolderTitle[] = "Kestrin: choose the folder that holds MaterialManagerDefine.con";

}  // namespace kestrin::start_texts
