// Which catalogue a run asks for, where it was looked for, and the line that tells the user so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogue_format.h"
#include "errors/error_trap.h"
#include "errors/run_error.h"
#include "services/file_system.h"

namespace zymbles {

// The catalogue a command line names: an empty path is the current folder's; a folder is
// searched as the current one is; a file is the catalogue itself, whatever its name.
struct CatalogueName {
  std::string path;
  PathKind kind = PathKind::kFolder;
};

// Where the run's catalogue was looked for and what was found there. Filled in while the
// catalogue is found and loaded, before anything can fail, with the names as the run uses
// them; MakePlaceAbsolute turns them absolute on the way to the trap, which tells them
// without allocating.
struct CataloguePlace {
  std::string folder;  // the folder looked in
  std::string path;  // the file opened or tried last, or the folder while it was listed
  bool absolute = false;  // folder and path are absolute
  bool missing = false;  // the folder holds no name that is the catalogue's
  bool inUse = false;  // a failure now is the catalogue's, until the run has closed it
  bool stateRead = false;  // the three numbers below were read from the header
  bool textSource = false;  // the file that failed as a catalogue is a source to build one from
  std::int16_t entryCount = 0;
  HeaderState state;
};

// path made absolute against the current folder (left as it is when that cannot be told),
// with "." parts and trailing separators taken out.
std::string AbsolutePath(FileSystem& fileSystem, std::string_view path);
// name in folder, with one separator between.
std::string PathIn(std::string_view folder, std::string_view name);
// Makes the place's names absolute, once, while the run still uses the catalogue: only a
// failure tells them, so a run that succeeds never asks for the current folder.
void MakePlaceAbsolute(FileSystem& fileSystem, CataloguePlace& place);

// The line that follows the fixed message of a failure, or an empty text when there is
// nothing to add: the catalogue (or standard output) and the reason. Needs no allocation.
TrapMessage ReasonLine(const RunError& error, const CataloguePlace& place);
// The same for a saved state out of range: which number is wrong and what it should be.
TrapMessage DamageLine(const CataloguePlace& place);
// The one line for a text source named as the catalogue, with the build that makes one
// where zymbles looks for it, the current folder.
TrapMessage TextSourceLine(const CataloguePlace& place);

}  // namespace zymbles
