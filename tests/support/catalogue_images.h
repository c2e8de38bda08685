// Catalogue images for tests: a header and scrambled entries, built in memory.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zymbles::testing {

using Entries = std::vector<std::pair<std::string, std::string>>;  // stem and description, code page 437

// The header record with this entry and method, the entries, and a trailing record of blanks.
std::string CatalogueImage(int currentEntry, int method, const Entries& entries);
// A header record whose first 13 characters are exactly stateText, banner after them.
std::string HeaderWithState(const std::string& stateText);
// One entry record, scrambled.
std::string EntryRecord(const std::string& stem, const std::string& description);
// n entries named "Stem1", "Stem2", ... with descriptions "Entry number 1", ...
Entries NumberedEntries(int n);

}  // namespace zymbles::testing
