#pragma once

// The bytes of the two material files, written the same way by the save of
// both (SaveMaterialFiles), into memory, and into the comparison of
// `kestrin-cli check` (SaveComparison).

#include "model/table/Material.h"
#include "model/disk/SafeFileWriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// A file's bytes gathered in memory instead of written.
struct MemoryFile {
    std::string bytes;
    void Write(std::string_view piece) { bytes.append(piece); }
    void Write(const KeptRun& run) { bytes.append(run.bytes); }
};

// Each writes the whole file to `file` (a SafeFileWriter, a MemoryFile or a
// SaveComparison)
// and returns nullptr; or the first material with a line that the reader
// would refuse when the file is loaded again (kLineLengthLimit bytes or
// more), and the file must not replace its target.
template <typename File>
const Material* WriteDefineFile(const std::vector<Material>& materials, File& file);
// Also puts the current ids into every cell's first createCell.
template <typename File>
const Material* WriteSettingsFile(std::vector<Material>& materials, File& file);

}  // namespace kestrin
