// The real file system: the current folder, files opened without creating, flock for the lock.
#pragma once

#include "services/file_system.h"

namespace zymbles {

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> OpenLocked(std::string_view name) override;
  std::vector<std::string> ListNames() override;
};

}  // namespace zymbles
