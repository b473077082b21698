#pragma once

#include "model/table/MaterialDatabase.h"
#include "script/Diagnostics.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::test {

// The answers to a copy's or an import's question whether to create a
// missing destination.
inline bool CreateMissing(std::string_view) { return true; }
inline bool LeaveMissing(std::string_view) { return false; }

// A fresh folder for one test, removed afterwards; the working directory
// stays where it is.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("kestrin-test-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A TemporaryFolder that is the working directory while it lives, for the
// tests of code that works on bare file names.
class ScratchFolder {
public:
    ScratchFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.path()); }
    ~ScratchFolder() { std::filesystem::current_path(previous_); }
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TemporaryFolder folder_;
    std::filesystem::path previous_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Puts new bytes at `path` as a careful program saves: a new file moved over
// the old one, which a table loaded from the old one may still be viewing.
inline void ReplaceFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::path fresh = path;
    fresh += ".replacement";
    WriteFile(fresh, bytes);
    std::filesystem::rename(fresh, path);
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, hidden ones included, sorted.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Copies the example pair into `folder`.
inline void CopyExamplesInto(const std::filesystem::path& folder)
{
    const std::filesystem::path examples = KESTRIN_EXAMPLES_DIR;
    for (const char* name : {kDefineFileName, kSettingsFileName})
        WriteFile(folder / name, ReadFile(examples / name));
}

// Collects every diagnostic line while it lives.
class CapturedDiagnostics {
public:
    CapturedDiagnostics()
    {
        previous_ = SetDiagnosticSink([this](std::string_view text) { text_.append(text); });
    }
    ~CapturedDiagnostics() { SetDiagnosticSink(std::move(previous_)); }
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    std::string text_;
    DiagnosticSink previous_;
};

}  // namespace kestrin::test
