// The in-memory folder: files as byte strings, with their writes recorded and faults injected on request.
#include "support/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "errors/run_error.h"

namespace zymbles {

// Serves files out of byte strings in a map, so that callers of the file interface run without a
// disk. Opening a name gives a handle that shares the file's image; writes go into that image,
// while replacing a file puts a new image under the name and leaves earlier handles on the old
// one. Comparing the two images therefore tells whether a name still means the opened file. Most
// operations first pass through Step, where a fault plan may raise before anything has changed.
class MemoryFile : public File {
 public:
  MemoryFile(MemoryFileSystem& folder, std::string name, std::shared_ptr<MemoryFileImage> image)
      : folder_(folder), name_(std::move(name)), image_(std::move(image)) {
    image_->locked = true;
  }
  ~MemoryFile() override { CloseQuietly(); }

  std::uint64_t Length() override {
    folder_.Step(Operation::kLength);
    return length_;
  }

  // The whole buffer is zeroed first, so bytes past the end read as zeros and no short read is
  // reported. Reading 8 bytes at offset 6 of a 10-byte file copies 4 and leaves 4 zeros.
  void ReadAt(std::uint64_t offset, char* buffer, std::size_t length) override {
    folder_.Step(Operation::kRead);
    std::memset(buffer, 0, length);
    if (offset >= image_->bytes.size()) return;
    const std::size_t available = image_->bytes.size() - static_cast<std::size_t>(offset);
    std::memcpy(buffer, image_->bytes.data() + offset, std::min(length, available));
  }

  void CheckWritable() override {
    if (!image_->writable) throw RunError(errors::kPathFileAccessError);
  }

  // The read-only check and failWritesWith come before the fault plan, so a write they refuse is
  // not counted there. The plan is asked directly, not through Step, because a torn write must
  // land between the decision to fail and the raise: of 5 bytes, the first 2 are stored.
  void WriteAt(std::uint64_t offset, std::string_view bytes) override {
    CheckWritable();
    if (folder_.failWritesWith != 0) throw RunError(folder_.failWritesWith);
    FaultPlan* const faults = folder_.faults;
    if (faults != nullptr && faults->Fails(Operation::kWrite)) {
      // A short write, then the failure: the first half of the bytes are in the file.
      if (faults->torn) Put(offset, bytes.substr(0, bytes.size() / 2));
      faults->Raise();
    }
    Put(offset, bytes);
  }

  void Unlock() override {
    folder_.Step(Operation::kUnlock);
    image_->locked = false;
  }

  // Takes the length afresh, since the file may have changed while unlocked. The result is false
  // when the name has meanwhile been given another image, even one with equal bytes.
  bool Relock() override {
    folder_.Step(Operation::kRelock);
    image_->locked = true;
    length_ = image_->bytes.size();
    return folder_.Find(name_) == image_;
  }

  void ReplaceWhole(std::string_view bytes) override {
    if (folder_.failWritesWith != 0) throw RunError(folder_.failWritesWith);
    // Replacing is all or nothing: a failure leaves the old file.
    folder_.Step(Operation::kReplace);
    // The new image takes over the writable flag but starts unlocked. This handle stays on the old
    // image, so its reads still give the old bytes and IsNamedBy(name_) turns false.
    folder_.Add(name_, std::string(bytes), image_->writable);
    ++folder_.replacements;
  }

  bool IsNamedBy(std::string_view name) override { return folder_.Find(std::string(name)) == image_; }

  void Close() override {
    if (!open_) return;
    // As close(2) does, a failing close still closes.
    CloseQuietly();
    folder_.Step(Operation::kClose);
  }

 private:
  void Put(std::uint64_t offset, std::string_view bytes) {
    image_->writes.emplace_back(offset, bytes.size());
    const std::size_t start = static_cast<std::size_t>(offset);
    // A write past the end fills the gap with zeros: 2 bytes at offset 10 of a 4-byte file make it
    // 12 bytes long, with bytes 4 to 9 zero.
    if (image_->bytes.size() < start + bytes.size()) image_->bytes.resize(start + bytes.size(), '\0');
    std::memcpy(image_->bytes.data() + start, bytes.data(), bytes.size());
  }

  // Used by the destructor too, so it passes no Step: an exception leaving a destructor would end
  // the program. The open_ test keeps a second call from clearing a lock that another handle has
  // since set on the same image.
  void CloseQuietly() {
    if (open_) image_->locked = false;
    open_ = false;
  }

  MemoryFileSystem& folder_;
  std::string name_;
  std::shared_ptr<MemoryFileImage> image_;
  // Initialized from image_, so it must stay declared after it. Writes through this handle do not
  // change it; Relock does.
  std::uint64_t length_ = image_->bytes.size();
  bool open_ = true;
};

void MemoryFileSystem::Step(Operation operation) {
  if (faults != nullptr && faults->Fails(operation)) faults->Raise();
}

std::shared_ptr<MemoryFileImage> MemoryFileSystem::Add(const std::string& name, std::string bytes, bool writable) {
  auto image = std::make_shared<MemoryFileImage>();
  image->bytes = std::move(bytes);
  image->writable = writable;
  files_[name] = image;
  return image;
}

std::shared_ptr<MemoryFileImage> MemoryFileSystem::Find(const std::string& name) const {
  const auto found = files_.find(name);
  return found == files_.end() ? nullptr : found->second;
}

std::unique_ptr<File> MemoryFileSystem::OpenLocked(std::string_view name) {
  // Stepping before the lookup lets a planned fault win over a missing file, and counts the
  // attempt either way.
  Step(Operation::kOpen);
  const auto image = Find(std::string(name));
  if (!image) throw RunError(errors::kFileNotFound);
  if (!image->regular) throw RunError(errors::kPathFileAccessError);
  return std::make_unique<MemoryFile>(*this, std::string(name), image);
}

// Names with a "/" stand in folders: "notes/zymble.dat" is zymble.dat in the folder notes.
std::vector<std::string> MemoryFileSystem::ListNames(std::string_view folder) {
  Step(Operation::kList);
  // For "." the prefix is empty and matches every name; the search for "/" below then drops what
  // lies in subfolders.
  const std::string prefix = folder == "." ? "" : std::string(folder) + "/";
  std::vector<std::string> names;
  for (const auto& [name, image] : files_) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    if (!rest.empty() && rest.find('/') == std::string::npos) names.push_back(rest);
  }
  return names;
}

PathKind MemoryFileSystem::KindOf(std::string_view path) {
  if (path == "." || folders.count(std::string(path)) != 0) return PathKind::kFolder;
  if (const auto image = Find(std::string(path))) return image->regular ? PathKind::kFile : PathKind::kOther;
  // The added "/" keeps "note" from matching "notes/zymble.dat".
  const std::string prefix = std::string(path) + "/";
  for (const auto& [name, image] : files_) {
    if (name.compare(0, prefix.size(), prefix) == 0) return PathKind::kFolder;
  }
  throw RunError(errors::kFileNotFound, "No such file or directory");
}

std::string MemoryFileSystem::CurrentFolder() {
  if (currentFolderGone) throw RunError(errors::kFileNotFound, "No such file or directory");
  return currentFolder;
}

std::string MemoryFileSystem::ReadWhole(std::string_view name) {
  Step(Operation::kReadWhole);
  const auto image = Find(std::string(name));
  if (!image) throw RunError(errors::kFileNotFound);
  if (!image->regular) throw RunError(errors::kPathFileAccessError);
  return image->bytes;
}

std::string MemoryFileSystem::ReadStandardInput() {
  Step(Operation::kReadInput);
  return standardInput;
}

void MemoryFileSystem::CreateWhole(std::string_view name, std::string_view bytes) {
  if (failWritesWith != 0) throw RunError(failWritesWith);
  Step(Operation::kCreate);
  Add(std::string(name), std::string(bytes));
  ++replacements;
}

}  // namespace zymbles
