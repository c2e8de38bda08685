// The real file system: files opened without creating, flock for the lock, rename for replacing.
#pragma once

#include "services/file_system.h"

namespace zymbles {

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> OpenLocked(std::string_view name) override;
  std::vector<std::string> ListNames(std::string_view folder) override;
  PathKind KindOf(std::string_view path) override;
  std::string CurrentFolder() override;
  std::string ReadWhole(std::string_view name) override;
  std::string ReadStandardInput() override;
  void CreateWhole(std::string_view name, std::string_view bytes) override;
};

}  // namespace zymbles
