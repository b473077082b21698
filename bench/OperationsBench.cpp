// kestrin-bench-operations: the model's inner operations under Google
// Benchmark, on the file pairs that bench/run generated.
//
//   kestrin-bench-operations DATA_FOLDER [--benchmark_... flags]
//
// DATA_FOLDER holds <size>/original/ for the sizes "large" and "ids"; a size
// that is missing is skipped.
#include "model/table/MaterialDatabase.h"
#include "model/format/SettingsBlocks.h"
#include "script/Diagnostics.h"
#include "script/ByteHasher.h"
#include "script/ScriptReader.h"
#include "tests/support/ScriptFile.h"
#include "tests/support/SaveOneFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrin::MaterialDatabase;
namespace fs = std::filesystem;

// Set once in main before Register runs, because registration already looks for files through it;
// the benchmark bodies read it again later.
fs::path g_data;

// Builds the path only; whether the file exists is not looked at here. Register tests that for the
// define file.
std::string Original(const std::string& size, const char* file)
{
    return (g_data / size / "original" / file).string();
}

// Loads both files of a size once per benchmark; loading prints nothing here.
MaterialDatabase Load(const std::string& size, bool withSettings = true)
{
    // With withSettings false the table stops after the definitions, which is the starting point
    // for the settings load and all that the free id search needs.
    MaterialDatabase database;
    database.LoadDefinitions(Original(size, kestrin::kDefineFileName));
    if (withSettings)
        database.LoadSettings(Original(size, kestrin::kSettingsFileName));
    return database;
}

// The file is opened and the lines are built and freed within each iteration, so the time covers
// all of that and not the parsing alone.
void ReadDefineFile(benchmark::State& state, std::string size)
{
    for (auto _ : state) {
        kestrin::ScriptLines lines;
        kestrin::ReadScriptFile(Original(size, kestrin::kDefineFileName), lines);
        benchmark::DoNotOptimize(lines.data());
    }
}

// The reader alone over the settings file: every line found, the bytes
// checked and hashed, nothing kept.
void ReadSettingsLines(benchmark::State& state, std::string size)
{
    for (auto _ : state) {
        kestrin::ScriptLineReader reader;
        kestrin::FileFingerprint fingerprint;
        reader.Open(Original(size, kestrin::kSettingsFileName), &fingerprint);
        std::size_t lines = 0;
        // Any result other than 1 ends the count. The count goes to DoNotOptimize so that the
        // compiler cannot drop the loop as unused work.
        while (reader.NextUncut() == 1)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
}

// The settings load's second thread alone, over the whole file.
void ScanBlocks(benchmark::State& state, std::string size)
{
    // Opened once ahead of the loop, so that opening the file stays out of the measured time.
    kestrin::ScriptLineReader reader;
    reader.Open(Original(size, kestrin::kSettingsFileName));
    const auto& bytes = reader.bytes();
    for (auto _ : state) {
        // A new vector each time, so its growth from empty is part of the measurement.
        std::vector<kestrin::SettingsBlock> blocks;
        kestrin::ScanSettingsBlocks(bytes->data(), 0, bytes->size(), blocks);
        benchmark::DoNotOptimize(blocks.data());
    }
}

// The table is destroyed inside the timed part, so freeing the materials counts here, unlike in
// LoadSettings, which stops the clock for it.
void LoadDefinitions(benchmark::State& state, std::string size)
{
    for (auto _ : state) {
        MaterialDatabase database;
        database.LoadDefinitions(Original(size, kestrin::kDefineFileName));
        benchmark::DoNotOptimize(database.Materials().data());
    }
}

void LoadSettings(benchmark::State& state, std::string size)
{
    // Loaded once without settings. Each iteration then fills its own copy, so that no run adds to
    // the cells of the run before.
    const MaterialDatabase definitions = Load(size, false);
    for (auto _ : state) {
        state.PauseTiming();
        MaterialDatabase database = definitions;
        state.ResumeTiming();
        database.LoadSettings(Original(size, kestrin::kSettingsFileName));
        benchmark::DoNotOptimize(database.Materials().data());
        state.PauseTiming();
        database = MaterialDatabase();  // freeing the cells is not the load's cost
        state.ResumeTiming();
    }
}

// The search leaves the const table as it is, so one loaded table serves every iteration. In the
// "ids" set the ids 0 to 9998 are all taken, which puts the answer at 9999.
void FindFreeMaterialId(benchmark::State& state, std::string size)
{
    const MaterialDatabase database = Load(size, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(database.FindFreeMaterialId());
}

void CreateAndCopyMaterial(benchmark::State& state, std::string size)
{
    const MaterialDatabase loaded = Load(size);
    // Takes the middle material, index 500 of 1000 in the "large" set. The table must hold at
    // least one material, and the one picked must have a name, since both are dereferenced
    // unchecked.
    const std::string source(*loaded.Materials()[loaded.Materials().size() / 2].Name());
    for (auto _ : state) {
        state.PauseTiming();
        // Each run needs a table without "Bench Copy", so it starts from a fresh copy of the
        // loaded one, made while the clock stands still.
        MaterialDatabase database = loaded;
        state.ResumeTiming();
        database.CreateMaterial("Bench Copy");
        database.CopyMaterial(source, "Bench Copy");
        state.PauseTiming();
        database = MaterialDatabase();
        state.ResumeTiming();
    }
}

void SaveBoth(benchmark::State& state, std::string size)
{
    MaterialDatabase database = Load(size);
    // The saves go to a folder beside original/, so the generated input stays as it was for the
    // other benchmarks. Later iterations write over the files of the first.
    const fs::path folder = g_data / size / "saved";
    fs::create_directories(folder);
    for (auto _ : state) {
        kestrin::test::SaveDefinitions(database, (folder / kestrin::kDefineFileName).string());
        kestrin::test::SaveSettings(database, (folder / kestrin::kSettingsFileName).string());
    }
    fs::remove_all(folder);
}

std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps every "\r\n" as it stands, which PiecesOfOneMaterial searches for. A file
    // that cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The pieces are views, so the bytes must outlive them. substr shortens the last one: 150 KiB in
// pieces of 64 KiB gives 64, 64 and 22. Empty input gives no pieces, and size must not be 0, or
// the loop would not advance.
std::vector<std::string_view> PiecesOfSize(std::string_view bytes, std::size_t size)
{
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < bytes.size(); at += size)
        pieces.push_back(bytes.substr(at, size));
    return pieces;
}

// One material's lines a piece, as the define file's writer hands them over.
std::vector<std::string_view> PiecesOfOneMaterial(std::string_view bytes)
{
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t blank = bytes.find("\r\n\r\n", at);
        // The four bytes of the blank line stay with the piece before it, so the pieces joined are
        // the whole input again. "a\r\n\r\nb\r\n" gives pieces of 5 and 3 bytes; what follows the
        // last blank line is a piece of its own.
        const std::size_t end = blank == std::string_view::npos ? bytes.size() : blank + 4;
        pieces.push_back(bytes.substr(at, end - at));
        at = end;
    }
    return pieces;
}

// The file fingerprints' hash over every byte, fed in the given pieces.
void HashPieces(benchmark::State& state, const std::vector<std::string_view>& pieces)
{
    // Summed before the timed loop, for the throughput reported at the end.
    std::size_t bytes = 0;
    for (const std::string_view piece : pieces)
        bytes += piece.size();
    for (auto _ : state) {
        // A new hasher for each iteration, so that each digest covers the same bytes from the
        // start.
        kestrin::ByteHasher hasher;
        for (const std::string_view piece : pieces)
            hasher.Update(piece.data(), piece.size());
        benchmark::DoNotOptimize(hasher.Digest());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The reader hands the hasher a sixteenth of the file, 64 KiB to 1 MiB; the
// settings writer pieces that grow from 64 KiB to 1 MiB; the define writer
// one material at a time.
void RegisterHashes(const std::string& size)
{
    // A deque, because push_back leaves its existing elements where they are. A vector would move
    // the strings when it grows, and views into short ones would dangle. It is static because the
    // benchmarks run after this function has returned.
    static std::deque<std::string> files;  // the pieces look into these until the end
    files.push_back(ReadBytes(Original(size, kestrin::kSettingsFileName)));
    const std::string_view settings = files.back();
    files.push_back(ReadBytes(Original(size, kestrin::kDefineFileName)));
    const std::string_view define = files.back();
    const auto name = [&size](const char* what) { return std::string("ByteHasher(") + what + ")/" + size; };
    benchmark::RegisterBenchmark(name("settings, 1 MiB pieces").c_str(), HashPieces, PiecesOfSize(settings, 1 << 20))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(name("settings, 64 KiB pieces").c_str(), HashPieces, PiecesOfSize(settings, 64 << 10))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(name("define, a material a piece").c_str(), HashPieces, PiecesOfOneMaterial(define))
        ->Unit(benchmark::kMicrosecond);
}

void Register(const std::string& size)
{
    // Only the define file is looked for. Without it the size gets no benchmarks at all, and no
    // message.
    if (!fs::exists(Original(size, kestrin::kDefineFileName)))
        return;
    const auto name = [&size](const char* operation) { return std::string(operation) + "/" + size; };
    // The library keeps its own copy of size for the later run, which is why the benchmark
    // functions take it by value.
    benchmark::RegisterBenchmark(name("ReadScriptFile(define)").c_str(), ReadDefineFile, size)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(name("LoadDefinitions").c_str(), LoadDefinitions, size)
        ->Unit(benchmark::kMillisecond);
    // A fixed five iterations replace the library's own choice of how many to run.
    benchmark::RegisterBenchmark(name("ScriptLineReader(settings)").c_str(), ReadSettingsLines, size)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(name("ScanSettingsBlocks").c_str(), ScanBlocks, size)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(name("LoadSettings").c_str(), LoadSettings, size)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(name("FindFreeMaterialId").c_str(), FindFreeMaterialId, size)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(name("CreateMaterial+CopyMaterial").c_str(), CreateAndCopyMaterial, size)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(name("SaveDefinitions+SaveSettings").c_str(), SaveBoth, size)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    RegisterHashes(size);
}

}  // namespace

int main(int argc, char** argv)
{
    // Takes the flags it knows out of argv, so exactly the program name and the folder should be
    // left. A flag it does not know stays in, makes argc 3 and leads to the usage text.
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fputs("Usage: kestrin-bench-operations DATA_FOLDER [--benchmark_... flags]\n", stderr);
        return 2;
    }
    g_data = argv[1];
    // An empty sink drops the diagnostics of the loads, so that they do not mix with the
    // benchmark's table. It is in place before anything is loaded.
    kestrin::SetDiagnosticSink([](std::string_view) {});
    Register("large");
    Register("ids");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
