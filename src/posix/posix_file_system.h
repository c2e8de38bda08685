// The real file system: the file rules over POSIX calls (open without creating, flock, rename).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "services/file_primitives.h"
#include "services/ruled_file_system.h"

namespace zymbles {

// One system call (or a few that belong together) per primitive, and nothing decided.
class PosixFilePrimitives : public FilePrimitives {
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
  std::uint32_t ReplaceRefusingMark() override { return 0; }
  std::uint32_t NewFilePermissions() override;
  std::string_view Separators() override { return "/"; }
  std::uint64_t UniqueNumber() override;
  std::unique_ptr<EndingSignalsHold> HoldEndingSignals() override;

 private:
  std::unique_ptr<SystemFile> standardInput_;
};

// The primitives come first, so that they are made before the rules that use them.
struct PosixFilePrimitivesHolder {
  PosixFilePrimitives primitives;
};

class PosixFileSystem : private PosixFilePrimitivesHolder, public RuledFileSystem {
 public:
  PosixFileSystem() : RuledFileSystem(primitives) {}
};

}  // namespace zymbles
