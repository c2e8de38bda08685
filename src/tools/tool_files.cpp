// Opening, reading and replacing the tool's files, all through the file system interface.
#include "tools/tool_files.h"

#include "catalogue/catalogue_format.h"
#include "catalogue/catalogue_place.h"
#include "catalogue/find_catalogue.h"
#include "errors/error_trap.h"
#include "errors/run_error.h"
#include "tools/tool_failure.h"

namespace zymbles {

namespace {

// Anything else, a name that names nothing included, is opened as it is, which tells what is wrong.
bool NamesAFolder(const std::string& name, FileSystem& fileSystem) {
  try {
    return fileSystem.KindOf(name) == PathKind::kFolder;
  } catch (const RunError&) {
    return false;
  }
}

}  // namespace

std::string FileErrorText(const RunError& error) {
  TrapMessage text;
  AppendErrorText(text, error);
  return std::string(text.Text());
}

void OpenNamedOrFound(const std::optional<std::string>& name, FileSystem& fileSystem, OpenedCatalogue& opened) {
  if (name && NamesAFolder(*name, fileSystem)) {
    // Searched as zymbles searches a folder it is given; a failure names what was tried last.
    CataloguePlace place;
    try {
      opened.file = OpenCatalogueFile(fileSystem, CatalogueName{*name, PathKind::kFolder}, place);
      opened.name = place.path;
    } catch (const RunError&) {
      opened.name = place.missing ? PathIn(*name, kCatalogueName) : place.path;
      throw;
    }
  } else if (name) {
    opened.name = *name;
    opened.file = fileSystem.OpenLocked(*name);
  } else {
    opened.file = OpenCatalogueFile(fileSystem, &opened.name);
  }
}

OpenedCatalogue OpenToolCatalogue(const std::optional<std::string>& name, FileSystem& fileSystem) {
  OpenedCatalogue opened;
  try {
    OpenNamedOrFound(name, fileSystem, opened);
    return opened;
  } catch (const RunError& error) {
    // A name found in another case that cannot be opened is named, as a dangling link would be.
    if (!name && error.Number() == errors::kFileNotFound && opened.name == kCatalogueName) {
      throw ToolFailure("no " + std::string(kCatalogueName) + " in this folder (looked for it in any case)");
    }
    if (name && error.Number() == errors::kFileNotFound && opened.name == PathIn(*name, kCatalogueName) &&
        NamesAFolder(*name, fileSystem)) {
      throw ToolFailure("no " + std::string(kCatalogueName) + " in " + *name + " (looked for it in any case)");
    }
    throw FailureOn(opened.name.empty() ? std::string(kCatalogueName) : opened.name, error);
  }
}

ToolFailure FailureOn(const std::string& name, const RunError& error, std::string_view suffix) {
  // A device named where a catalogue is wanted is a mistake of the command line, as in zymbles.
  if (error.Reason() != nullptr && std::string_view(error.Reason()) == kDeviceRefusal) {
    return ToolFailure(name + ": " + kDeviceRefusal, kUsageFailed);
  }
  return ToolFailure(name + ": " + FileErrorText(error) + std::string(suffix));
}

std::string ReadAndClose(OpenedCatalogue& catalogue) {
  try {
    std::string bytes(catalogue.file->Length(), '\0');
    catalogue.file->ReadAt(0, bytes.data(), bytes.size());
    catalogue.file->Close();
    return bytes;
  } catch (const RunError& error) {
    throw FailureOn(catalogue.name, error);
  }
}

std::string ReadSourceText(const std::string& name, FileSystem& fileSystem) {
  try {
    return name == "-" ? fileSystem.ReadStandardInput() : fileSystem.ReadWhole(name);
  } catch (const RunError& error) {
    throw FailureOn(name == "-" ? std::string("standard input") : name, error);
  }
}

void ReplaceCatalogue(OpenedCatalogue& target, std::string_view bytes, FileSystem& fileSystem) {
  try {
    if (target.file) {
      target.file->ReplaceWhole(bytes);
    } else {
      fileSystem.CreateWhole(target.name, bytes);
    }
  } catch (const RunError& error) {
    throw FailureOn(target.name, error, "; nothing written");
  }
}

}  // namespace zymbles
