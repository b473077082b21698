#pragma once

#include "script/Diagnostics.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace kestrin::test {

// A fresh folder for one test, removed afterwards; the working directory is
// moved into it while it lives, as the tool works on bare file names.
class ScratchFolder {
public:
    ScratchFolder()
    {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("kestrin-test-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchFolder()
    {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
