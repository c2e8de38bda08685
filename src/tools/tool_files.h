// The files the tool touches: sources, catalogues locked as the program locks them, and whole replacement.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/file_system.h"

namespace zymbles {

struct OpenedCatalogue {
  std::string name;
  std::unique_ptr<File> file;  // exclusively locked until closed
};

// Opens and locks the named catalogue, or, with no name, the one the program would open
// in the current folder. Failures raise the numbered RunError of the file services.
OpenedCatalogue OpenNamedOrFound(const std::optional<std::string>& name, FileSystem& fileSystem);

// As OpenNamedOrFound, raising ToolFailure naming the file instead.
OpenedCatalogue OpenToolCatalogue(const std::optional<std::string>& name, FileSystem& fileSystem);

// Every byte of an open file.
std::string ReadWholeFile(File& file);

// The source text from a file, or from standard input for "-". Raises ToolFailure.
std::string ReadSourceText(const std::string& name);

// Writes bytes to a new file beside target, flushes it to the disk and renames it over
// target, so no reader ever sees a half-written file. The new file takes the old one's
// permissions, or the usual ones for a new file. On failure the temporary file is
// removed and ToolFailure raised; target is left as it was.
void ReplaceWholeFile(const std::string& name, std::string_view bytes);

}  // namespace zymbles
