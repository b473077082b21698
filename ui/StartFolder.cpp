#include "ui/StartFolder.h"

#include "model/table/MaterialDatabase.h"
#include "ui/PathRules.h"
#include "ui/StartTexts.h"

#include <string_view>

namespace kestrin {

namespace {

std::size_t NameStart(const std::string& path)
{
    const std::size_t lastSeparator = path.find_last_of(PathSeparators());
    return lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
}

bool NamesMaterialFile(const std::string& path)
{
    const std::string_view name = std::string_view(path).substr(NameStart(path));
    return SameFileName(name, kDefineFileName) || SameFileName(name, kSettingsFileName);
}

// The folder that holds a file, with its last separator kept, so that a file
// in a root folder ("/x", "C:\x") gives the root and not the current folder.
std::string FolderOfFile(const std::string& path)
{
    const std::size_t nameStart = NameStart(path);
    return nameStart == 0 ? std::string(".") : path.substr(0, nameStart);
}

std::string NamingPath(const char* text, const std::string& path)
{
    return text + path + "\n";
}

}  // namespace

StartFolder FindStartFolder(const std::vector<std::string>& arguments, const FolderAccess& folders)
{
    if (arguments.empty())
        return {{}, "."};
    if (arguments.size() > 1)
        return {start_texts::kTooManyArguments, {}};

    const std::string& path = arguments.front();
    std::string folder;
    switch (path.empty() ? PathKind::Missing : folders.KindOf(path)) {
    case PathKind::Missing:
        return {NamingPath(start_texts::kNoSuchPath, path), {}};
    case PathKind::Folder:
        folder = path;
        break;
    case PathKind::File:
        if (!NamesMaterialFile(path))
            return {NamingPath(start_texts::kNotMaterialFile, path), {}};
        folder = FolderOfFile(path);
        break;
    }
    if (!folders.CanEnter(folder))
        return {NamingPath(start_texts::kCannotEnterFolder, folder), {}};
    std::filesystem::path found = SystemPath(folder);
    // "mods/" names the folder "mods"; a root keeps its separator.
    if (!found.has_filename() && found.has_relative_path())
        found = found.parent_path();
    return {{}, found};
}

}  // namespace kestrin
