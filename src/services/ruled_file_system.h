// The file rules, written once over the platform's primitives: the catalogue opened and locked,
// the fall-back to reading, folder listings, whole files read and replaced, signals retried.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/file_primitives.h"
#include "services/file_system.h"

namespace zymbles {

class RuledFileSystem : public FileSystem {
 public:
  // How often a name replaced while its lock was awaited is opened anew before giving up.
  static constexpr int kOpenAttempts = 8;

  explicit RuledFileSystem(FilePrimitives& primitives) : primitives_(primitives) {}

  std::unique_ptr<File> OpenLocked(std::string_view name) override;
  std::vector<std::string> ListNames(std::string_view folder) override;
  PathKind KindOf(std::string_view path) override;
  std::string CurrentFolder() override;
  std::string ReadWhole(std::string_view name) override;
  std::string ReadStandardInput() override;
  void CreateWhole(std::string_view name, std::string_view bytes) override;

 private:
  FilePrimitives& primitives_;
};

// Whether a name (without its folder) is one of the temporaries a replacement of `base` makes:
// "." base ".new-" and six letters or digits.
bool IsTemporaryOf(std::string_view name, std::string_view base);

}  // namespace zymbles
