#pragma once

#include "script/Diagnostics.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

// Stops the run with a report that names the broken expectation; the fuzzer
// keeps the input that caused it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "FUZZ_CHECK failed: %s at %s:%d\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace kestrin::fuzz {

// Sends the model's diagnostic lines nowhere: they would only slow the run down.
inline void QuietDiagnostics()
{
    static const bool quiet = [] {
        SetDiagnosticSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
}

// The path of `name` in a folder of this process's own, removed at exit.
inline std::string ScratchFile(const char* name)
{
    static const std::string folder = [] {
        // A memory file system where there is one: the save's syncs cost nothing there.
        std::error_code error;
        const bool inMemory = std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0;
        const std::filesystem::path base = inMemory ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "kestrin-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        static const std::string remove = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(remove, ignored);
        });
        QuietDiagnostics();
        return pattern;
    }();
    return folder + "/" + name;
}

inline void WriteScratch(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        std::abort();
}

inline std::string ReadScratch(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Inputs that stand for a pair of files hold the define file, one zero byte,
// then the settings file. Without a zero byte the settings file is empty.
struct FilePair {
    std::string_view define;
    std::string_view settings;
};

inline FilePair SplitPair(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t zero = input.find('\0');
    if (zero == std::string_view::npos)
        return {input, {}};
    return {input.substr(0, zero), input.substr(zero + 1)};
}

}  // namespace kestrin::fuzz
