// The real file system on Windows: the file rules over Win32 calls (files shared for reading,
// writing and deleting, LockFileEx for the lock, renames); names in UTF-8, with \ or / between folders.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "services/file_primitives.h"
#include "services/ruled_file_system.h"

namespace zymbles {

// One Win32 call (or a few that belong together) per primitive, and nothing decided.
class WindowsFilePrimitives : public FilePrimitives {
 public:
  CallResult Open(const std::string& name, Access access, std::unique_ptr<SystemFile>& file) override;
  CallResult CreateNew(const std::string& name, std::unique_ptr<SystemFile>& file) override;
  SystemFile* StandardInput() override;
  CallResult OpenFolder(const std::string& name, std::unique_ptr<SystemFolder>& folder) override;
  CallResult KindOf(const std::string& name, PathKind& kind) override;
  CallResult CurrentFolder(std::string& folder) override;
  CallResult FinalName(const std::string& name, std::string& final) override;
  CallResult IsSymbolicLink(const std::string& name, bool& link) override;
  CallResult Remove(const std::string& name) override;
  CallResult RenameOver(SystemFile& from, const std::string& fromName, const std::string& to, RenameWay way) override;
  CallResult SetPermissionsOf(const std::string& name, std::uint32_t permissions) override;
  std::uint32_t ReplaceRefusingMark() override;
  std::uint32_t NewFilePermissions() override { return 0; }
  std::string_view Separators() override { return "\\/:"; }
  std::uint64_t UniqueNumber() override;
  std::unique_ptr<EndingSignalsHold> HoldEndingSignals() override;

 private:
  std::unique_ptr<SystemFile> standardInput_;
};

// Whether a name's last part is one Windows gives a device in every folder: CON, PRN, AUX, NUL,
// COM1 to COM9, LPT1 to LPT9 (and their superscript forms), CONIN$, CONOUT$, in any case, with
// any extension or trailing blanks. A \\?\ name is taken as it is written and names no device.
bool IsDeviceName(std::string_view name);

// The primitives come first, so that they are made before the rules that use them.
struct WindowsFilePrimitivesHolder {
  WindowsFilePrimitives primitives;
};

class WindowsFileSystem : private WindowsFilePrimitivesHolder, public RuledFileSystem {
 public:
  WindowsFileSystem() : RuledFileSystem(primitives) {}
};

}  // namespace zymbles
