#pragma once

// The bytes of the two material files, written the same way by the saves of
// one file (SaveDefinitions, SaveSettings) and by the save of both
// (SaveMaterialFiles).

#include "model/Material.h"
#include "model/SafeFileWriter.h"

#include <vector>

namespace kestrin {

// Each writes the whole file to `file` and returns nullptr; or it stops at the
// first material with a line that the reader would refuse when the file is
// loaded again (kLineLengthLimit bytes or more) and returns that material,
// and the file must not replace its target.
const Material* WriteDefineFile(const std::vector<Material>& materials, SafeFileWriter& file);
// Also puts the current ids into every cell's first createCell.
const Material* WriteSettingsFile(std::vector<Material>& materials, SafeFileWriter& file);

}  // namespace kestrin
