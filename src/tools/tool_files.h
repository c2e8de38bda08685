// The files the tool touches: sources, catalogues locked as the program locks them, and whole replacement.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "errors/run_error.h"
#include "services/file_system.h"
#include "tools/tool_failure.h"

namespace zymbles {

struct OpenedCatalogue {
  std::string name;
  std::unique_ptr<File> file;  // exclusively locked until closed; none for a build's new file
};

// The words for a file service's failure: the system's own, else the error's name.
std::string FileErrorText(const RunError& error);

// Opens and locks the named catalogue, or, with no name, the one the program would open
// in the current folder, into opened. Failures raise the numbered RunError of the file
// services, with opened.name the name whose open failed.
void OpenNamedOrFound(const std::optional<std::string>& name, FileSystem& fileSystem, OpenedCatalogue& opened);

// As OpenNamedOrFound, raising ToolFailure naming the file instead.
OpenedCatalogue OpenToolCatalogue(const std::optional<std::string>& name, FileSystem& fileSystem);

// A ToolFailure for a failure of the file services on the named file: "name: why" and the suffix.
ToolFailure FailureOn(const std::string& name, const RunError& error, std::string_view suffix = "");

// Every byte of an open catalogue, which is then closed. Raises ToolFailure naming it.
std::string ReadAndClose(OpenedCatalogue& catalogue);

// The source text from a file, or from standard input for "-". Raises ToolFailure.
std::string ReadSourceText(const std::string& name, FileSystem& fileSystem);

// Puts bytes in the place of the target at once (see File::ReplaceWhole), or makes it when
// it did not exist. On failure the target is left as it was and ToolFailure raised.
void ReplaceCatalogue(OpenedCatalogue& target, std::string_view bytes, FileSystem& fileSystem);

}  // namespace zymbles
