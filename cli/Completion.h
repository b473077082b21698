#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kestrin {

// The material names of the define file in `folder` (empty: the working
// directory), sorted as the dialog lists them.
using NameSource = std::function<std::vector<std::string>(const std::string& folder)>;

// What can stand in place of the last of `words`, the words typed after
// `kestrin-cli` up to the one being completed (possibly empty): commands,
// options or material names, following the command table that the parser
// uses. Material names match without regard to the case of A-Z.
std::vector<std::string> CompletionCandidates(const std::vector<std::string>& words, const NameSource& names);

// The names of the define file in `folder`, read as the dialog reads them.
std::vector<std::string> DefinedNames(const std::string& folder);

}  // namespace kestrin
