// An in-memory folder standing in for the disk, for tests and fuzzing.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "services/file_system.h"
#include "support/fault_plan.h"

namespace zymbles {

struct MemoryFileImage {
  std::string bytes;
  bool writable = true;
  bool regular = true;  // false stands for a folder, a FIFO or a device
  bool locked = false;
  std::vector<std::pair<std::uint64_t, std::size_t>> writes;  // offset and length of every write, torn ones too
};

class MemoryFileSystem : public FileSystem {
 public:
  // Adds or replaces a file; the returned image stays valid and shows every change.
  std::shared_ptr<MemoryFileImage> Add(const std::string& name, std::string bytes, bool writable = true);
  std::shared_ptr<MemoryFileImage> Find(const std::string& name) const;

  std::unique_ptr<File> OpenLocked(std::string_view name) override;
  std::vector<std::string> ListNames(std::string_view folder) override;
  PathKind KindOf(std::string_view path) override;
  std::string CurrentFolder() override;
  std::string ReadWhole(std::string_view name) override;
  std::string ReadStandardInput() override;
  void CreateWhole(std::string_view name, std::string_view bytes) override;

  int failWritesWith = 0;  // when set, every write raises this error number
  FaultPlan* faults = nullptr;  // when set, counts every operation and fails the planned one
  std::string standardInput;
  std::string currentFolder = "/home/user";  // the absolute name of the folder "." stands for
  bool currentFolderGone = false;  // CurrentFolder fails, as getcwd does in a folder removed meanwhile
  std::set<std::string> folders;  // empty folders; a folder also stands wherever a file's name has it
  int replacements = 0;  // whole files made or replaced

 private:
  friend class MemoryFile;
  // Counts the operation; raises when it is the planned fault.
  void Step(Operation operation);
  std::map<std::string, std::shared_ptr<MemoryFileImage>> files_;
};

}  // namespace zymbles
