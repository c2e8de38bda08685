// The in-memory folder: files as byte strings, with their writes recorded.
#include "services/memory_file_system.h"

#include <cstring>

#include "services/run_error.h"

namespace zymbles {
namespace {

// Keeps named files in memory as shared images. An opened file works directly on its image, so a
// holder of the pointer that Add or Find returned sees the bytes, the list of writes and the
// locked flag change. Opening sets that flag, and closing or destroying the file clears it.
class MemoryFile : public File {
 public:
  MemoryFile(std::shared_ptr<MemoryFileImage> image, const int& failWritesWith)
      : image_(std::move(image)), failWritesWith_(failWritesWith) {
    image_->locked = true;
  }
  ~MemoryFile() override { Close(); }

  std::uint64_t Length() override { return image_->bytes.size(); }

  void ReadAt(std::uint64_t offset, char* buffer, std::size_t length) override {
    std::memset(buffer, 0, length);
    // This test must precede the subtraction, which would wrap around for an offset past the end.
    // With 10 bytes, reading 4 at offset 8 copies 2 and leaves 2 zeros.
    if (offset >= image_->bytes.size()) return;
    const std::size_t available = image_->bytes.size() - static_cast<std::size_t>(offset);
    std::memcpy(buffer, image_->bytes.data() + offset, std::min(length, available));
  }

  void WriteAt(std::uint64_t offset, std::string_view bytes) override {
    if (!image_->writable) throw RunError(errors::kPathFileAccessError);
    if (failWritesWith_ != 0) throw RunError(failWritesWith_);
    // Refused writes have thrown by now, so only writes that take effect are recorded, as offset
    // and length.
    image_->writes.emplace_back(offset, bytes.size());
    // A write past the end fills the gap with zeros: 2 bytes at offset 5 of a 3-byte file make it
    // 7 long.
    if (image_->bytes.size() < offset + bytes.size()) image_->bytes.resize(offset + bytes.size(), '\0');
    std::memcpy(image_->bytes.data() + offset, bytes.data(), bytes.size());
  }

  void Close() override {
    // Only the first close clears the flag; the destructor's later call leaves it alone, even if
    // another opening has set it since.
    if (open_) image_->locked = false;
    open_ = false;
  }

 private:
  std::shared_ptr<MemoryFileImage> image_;
  const int& failWritesWith_;
  bool open_ = true;
};

}  // namespace

std::shared_ptr<MemoryFileImage> MemoryFileSystem::Add(const std::string& name, std::string bytes, bool writable) {
  auto image = std::make_shared<MemoryFileImage>();
  image->bytes = std::move(bytes);
  image->writable = writable;
  // A name added again gets a new image; files already open keep the old one through their shared
  // pointer.
  files_[name] = image;
  return image;
}

std::shared_ptr<MemoryFileImage> MemoryFileSystem::Find(const std::string& name) const {
  const auto found = files_.find(name);
  return found == files_.end() ? nullptr : found->second;
}

std::unique_ptr<File> MemoryFileSystem::OpenLocked(std::string_view name) {
  const auto image = Find(std::string(name));
  if (!image) throw RunError(errors::kFileNotFound);
  if (!image->regular) throw RunError(errors::kPathFileAccessError);
  return std::make_unique<MemoryFile>(image, failWritesWith);
}

std::vector<std::string> MemoryFileSystem::ListNames() {
  std::vector<std::string> names;
  for (const auto& [name, image] : files_) names.push_back(name);
  return names;
}

}  // namespace zymbles
