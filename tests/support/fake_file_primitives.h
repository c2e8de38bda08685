// File primitives over an in-memory tree of names, files and symbolic links, for testing the
// file rules: every call is logged and any call can be made to fail or be interrupted.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "services/file_primitives.h"

namespace zymbles::testing {

struct FakeNode {
  std::string bytes;
  bool regular = true;
  std::uint32_t permissions = 0644;
  const void* lockHolder = nullptr;  // the open file holding the lock, or heldElsewhere
  bool heldElsewhere = false;        // locked by a process outside the test (a live build)
  CallResult writeRefusal;           // what an open for writing gives, when not done
};

class FakeFilePrimitives : public FilePrimitives {
 public:
  FakeFilePrimitives();

  // Puts a file at a name (in the place of what stood there) and returns it.
  std::shared_ptr<FakeNode> Put(const std::string& name, std::string bytes);
  std::shared_ptr<FakeNode> Find(const std::string& name) const;
  // The names standing, files and links, in order.
  std::vector<std::string> Names() const;

  std::map<std::string, std::shared_ptr<FakeNode>> files;
  std::map<std::string, std::string> links;  // a symbolic link's name and where it leads
  std::set<std::string> folders{"."};        // names that are folders
  std::set<std::string> devices;             // names that are devices (they open as no regular file)
  // A folder refuses to be opened as a file as Windows refuses it: access denied.
  bool foldersRefuseOpening = false;

  // Each call as "name argument", in order ("lock zymble.dat", "write .zymble.dat.new-...").
  std::vector<std::string> calls;
  // The call with this number (counted from 1 over all calls) fails with failure.
  int failAt = 0;
  CallResult failure{CallKind::kFailed, 57, "Input/output error"};
  // Every call is first interrupted once, then made again.
  bool interruptEveryCall = false;
  // Called before each call with its log line: a test acts there, as another process might.
  std::function<void(const std::string& call)> beforeCall;
  // What a whole-file read or write moves at most per call, so that the rules must loop.
  std::size_t largestMove = 7;
  // Renames as older Windows and FAT do: no rename that works while the target is open
  // (kUnsupported), only the plain one; else (POSIX) the plain one is kUnsupported.
  bool onlyPlainRename = false;
  // The plain rename is refused (kWriteRefused) while the target is open, as on wine and FAT.
  bool renameRefusedWhileOpen = false;
  // The target is held by a program that does not share its deletion: the first rename gives
  // kHeldOpen, as Windows does.
  bool heldWithoutDeleteSharing = false;
  // The mark that stops a plain rename over a file and its removal, as Windows' read-only
  // attribute does; 0 for none, as on POSIX.
  std::uint32_t refusingMark = 0;
  std::string standardInput;
  bool hasStandardInput = true;
  std::uint32_t newFilePermissions = 0640;
  int endingSignalsHeld = 0;  // holds now

  CallResult Open(const std::string& name, Access access, std::unique_ptr<SystemFile>& file) override;
  CallResult CreateNew(const std::string& name, std::unique_ptr<SystemFile>& file) override;
  SystemFile* StandardInput() override;
  CallResult OpenFolder(const std::string& name, std::unique_ptr<SystemFolder>& folder) override;
  CallResult KindOf(const std::string& name, PathKind& kind) override;
  CallResult CurrentFolder(std::string& folder) override {
    folder = "/home/user";
    return Call("cwd");
  }
  CallResult FinalName(const std::string& name, std::string& final) override;
  CallResult IsSymbolicLink(const std::string& name, bool& link) override;
  CallResult Remove(const std::string& name) override;
  CallResult RenameOver(SystemFile& from, const std::string& fromName, const std::string& to, RenameWay way) override;
  CallResult SetPermissionsOf(const std::string& name, std::uint32_t permissions) override;
  std::uint32_t ReplaceRefusingMark() override { return refusingMark; }
  std::uint32_t NewFilePermissions() override { return newFilePermissions; }
  std::string_view Separators() override { return "/"; }
  std::uint64_t UniqueNumber() override { return ++unique_; }
  std::unique_ptr<EndingSignalsHold> HoldEndingSignals() override;

  // Counts and logs a call; not done when it is to fail or to be interrupted.
  CallResult Call(const std::string& line);

 private:
  std::unique_ptr<SystemFile> standardInputFile_;
  std::shared_ptr<FakeNode> standardInputNode_;
  std::string interruptedLast_;
  std::uint64_t unique_ = 0;
};

constexpr CallResult kNotFoundResult{CallKind::kNotFound, 53, "No such file or directory"};
constexpr CallResult kRefusedResult{CallKind::kWriteRefused, 70, "Permission denied"};

}  // namespace zymbles::testing
