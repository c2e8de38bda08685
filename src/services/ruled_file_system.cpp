// The file rules over the platform's primitives: every decision on what a failed call means is here.
#include "services/ruled_file_system.h"

#include <cstring>
#include <utility>

#include "errors/run_error.h"
#include "services/retry.h"

namespace zymbles {
namespace {

// Every call the rules make passes through here: one interrupted by a signal is made again,
// in this one place, whatever the call (the unlock of the menu's wait among them).
template <typename Call>
CallResult Retried(Call call) {
  return MadeAgainWhileInterrupted(call, [](const CallResult& result) { return result.kind == CallKind::kInterrupted; });
}

[[noreturn]] void Raise(const CallResult& result) { throw RunError(result.number, result.reason); }

template <typename Call>
void Must(Call call) {
  const CallResult result = Retried(call);
  if (!result.Done()) Raise(result);
}

constexpr CallResult kDiskFull{CallKind::kFailed, errors::kDiskFull, nullptr};

// Whether the name leads to this open file; a name that leads nowhere leads elsewhere.
bool IsNamedBy(SystemFile& file, const std::string& name) {
  bool same = false;
  const CallResult result = Retried([&] { return file.IsNamedBy(name, same); });
  if (result.kind == CallKind::kNotFound) return false;
  if (!result.Done()) Raise(result);
  return same;
}

CallResult WriteAllAt(SystemFile& file, std::uint64_t offset, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t put = 0;
    const CallResult result =
        Retried([&] { return file.WriteAt(offset + done, bytes.data() + done, bytes.size() - done, put); });
    if (!result.Done()) return result;
    if (put == 0) return kDiskFull;
    done += put;
  }
  return {};
}

class RuledFile : public File {
 public:
  // writeRefusal: done when the file is open for writing, else why opening it for writing failed.
  RuledFile(FilePrimitives& primitives, std::unique_ptr<SystemFile> file, std::string name, CallResult writeRefusal,
            std::uint64_t length)
      : primitives_(primitives), file_(std::move(file)), name_(std::move(name)), writeRefusal_(writeRefusal), length_(length) {}

  SystemFile& System() { return *file_; }

  std::uint64_t Length() override { return length_; }

  void ReadAt(std::uint64_t offset, char* buffer, std::size_t length) override {
    std::size_t done = 0;
    while (done < length) {
      std::size_t got = 0;
      Must([&] { return file_->ReadAt(offset + done, buffer + done, length - done, got); });
      if (got == 0) break;
      done += got;
    }
    std::memset(buffer + done, 0, length - done);
  }

  void CheckWritable() override {
    if (!writeRefusal_.Done()) throw RunError(errors::kPathFileAccessError, writeRefusal_.reason);
  }

  void WriteAt(std::uint64_t offset, std::string_view bytes) override {
    CheckWritable();
    const CallResult result = WriteAllAt(*file_, offset, bytes);
    if (!result.Done()) Raise(result);
  }

  void Unlock() override {
    Must([&] { return file_->Unlock(); });
  }

  bool Relock() override {
    Must([&] { return file_->Lock(); });
    Must([&] { return file_->Length(length_); });
    return zymbles::IsNamedBy(*file_, name_);
  }

  void ReplaceWhole(std::string_view bytes) override;

  bool IsNamedBy(std::string_view name) override { return zymbles::IsNamedBy(*file_, std::string(name)); }

  void Close() override {
    if (!file_) return;
    const std::unique_ptr<SystemFile> file = std::move(file_);
    Must([&] { return file->Close(); });
  }

 private:
  FilePrimitives& primitives_;
  std::unique_ptr<SystemFile> file_;
  std::string name_;
  CallResult writeRefusal_;
  std::uint64_t length_;
};

// Whether name is of that kind; a name whose kind cannot be told is not.
bool IsOfKind(FilePrimitives& primitives, const std::string& name, PathKind wanted) {
  PathKind kind = PathKind::kOther;
  return Retried([&] { return primitives.KindOf(name, kind); }).Done() && kind == wanted;
}

bool IsFolder(FilePrimitives& primitives, const std::string& name) { return IsOfKind(primitives, name, PathKind::kFolder); }

bool IsDevice(FilePrimitives& primitives, const std::string& name) { return IsOfKind(primitives, name, PathKind::kDevice); }

// Opens an existing name. Windows refuses to open a folder as a file as it refuses a write
// (access denied): that refusal is the folder's, told as POSIX tells it. A device that cannot
// be opened (a console for writing, a port with nothing behind it) is still a device.
CallResult OpenExisting(FilePrimitives& primitives, const std::string& name, FilePrimitives::Access access,
                        std::unique_ptr<SystemFile>& file) {
  const CallResult opened = Retried([&] { return primitives.Open(name, access, file); });
  if (opened.Done()) return opened;
  if (opened.kind == CallKind::kWriteRefused && IsFolder(primitives, name)) {
    return {CallKind::kFailed, errors::kPathFileAccessError, "Is a directory"};
  }
  if (IsDevice(primitives, name)) return {CallKind::kFailed, errors::kPathFileAccessError, kDeviceRefusal};
  return opened;
}

// Raised for a file open that is no regular file: a device's name says so.
[[noreturn]] void RaiseNotRegular(FilePrimitives& primitives, const std::string& name) {
  if (IsDevice(primitives, name)) throw RunError(errors::kPathFileAccessError, kDeviceRefusal);
  throw RunError(errors::kPathFileAccessError, "Not a regular file");
}

// Opens an existing regular file for reading and writing, else (when writing is what the
// system refuses) for reading only, and waits for its exclusive lock.
std::unique_ptr<RuledFile> OpenAndLock(FilePrimitives& primitives, const std::string& name) {
  std::unique_ptr<SystemFile> file;
  CallResult writeRefusal;
  CallResult opened = OpenExisting(primitives, name, FilePrimitives::Access::kReadWrite, file);
  if (opened.kind == CallKind::kWriteRefused) {
    writeRefusal = opened;
    opened = OpenExisting(primitives, name, FilePrimitives::Access::kRead, file);
  }
  if (!opened.Done()) Raise(opened);
  bool regular = false;
  Must([&] { return file->IsRegular(regular); });
  if (!regular) RaiseNotRegular(primitives, name);
  Must([&] { return file->Lock(); });
  // Read under the lock: a file rewritten in place while the lock was awaited has its new length.
  std::uint64_t length = 0;
  Must([&] { return file->Length(length); });
  return std::make_unique<RuledFile>(primitives, std::move(file), name, writeRefusal, length);
}

struct FolderAndBase {
  std::string prefix;  // the folder's part of the path with its separator, or empty
  std::string base;
};

FolderAndBase Split(const std::string& path, std::string_view separators) {
  const std::size_t end = path.find_last_of(separators);
  if (end == std::string::npos) return {"", path};
  return {path.substr(0, end + 1), path.substr(end + 1)};
}

// The folder a path's prefix names, as ListNames takes it: "dir" for "dir/", "/" for "/",
// "C:." for "C:" (the current folder of that drive), "." for none.
std::string FolderToList(const std::string& prefix) {
  if (prefix.empty()) return ".";
  if (prefix.back() == ':') return prefix + ".";
  if (prefix.size() == 1) return prefix;
  return prefix.substr(0, prefix.size() - 1);
}

constexpr std::string_view kTemporaryMark = ".new-";
constexpr std::size_t kTemporaryLetters = 6;

std::string TemporaryName(const FolderAndBase& target, std::uint64_t unique) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // splitmix64: neighbouring numbers give unrelated names.
  std::uint64_t mixed = unique + 0x9E37'79B9'7F4A'7C15ull;
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58'476D'1CE4'E5B9ull;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D0'49BB'1331'11EBull;
  mixed ^= mixed >> 31;
  std::string name = target.prefix + "." + target.base + std::string(kTemporaryMark);
  for (std::size_t k = 0; k < kTemporaryLetters; ++k) {
    name += kLetters[mixed % (sizeof kLetters - 1)];
    mixed /= sizeof kLetters - 1;
  }
  return name;
}

// Removes a temporary: one that carries the mark that stops removing (it was to pass it on)
// loses it first.
CallResult RemoveTemporary(FilePrimitives& primitives, const std::string& name) {
  CallResult removed = Retried([&] { return primitives.Remove(name); });
  if (removed.kind == CallKind::kWriteRefused && primitives.ReplaceRefusingMark() != 0 &&
      Retried([&] { return primitives.SetPermissionsOf(name, 0); }).Done()) {
    removed = Retried([&] { return primitives.Remove(name); });
  }
  return removed;
}

// The temporaries and who may remove one. A replacement makes its temporary (a new name, made
// exclusively), locks it at once and keeps it open and locked until it is renamed over the
// target or removed. A temporary whose lock can be taken at once therefore belongs to no live
// replacement: one that crashed left it. Such a one, of this target's own pattern and beside it,
// is removed while its lock is held here and only if its name still leads to the file locked,
// so nothing that a live replacement made, or renamed meanwhile, is touched. The maker checks
// in turn, once it holds its lock, that its name still leads to its file: one removed in the
// moment between its making and its locking is given up for another name. Removing is best
// effort: a failure here never stops the replacement.
void RemoveStaleTemporaries(FilePrimitives& primitives, const FolderAndBase& target) {
  std::unique_ptr<SystemFolder> folder;
  const std::string folderName = FolderToList(target.prefix);
  if (!Retried([&] { return primitives.OpenFolder(folderName, folder); }).Done()) return;
  std::vector<std::string> stale;
  for (;;) {
    std::string name;
    bool ended = false;
    if (!Retried([&] { return folder->Next(name, ended); }).Done() || ended) break;
    if (IsTemporaryOf(name, target.base)) stale.push_back(target.prefix + name);
  }
  folder.reset();
  for (const std::string& name : stale) {
    std::unique_ptr<SystemFile> file;
    if (!Retried([&] { return primitives.Open(name, FilePrimitives::Access::kRead, file); }).Done()) continue;
    bool regular = false;
    if (!Retried([&] { return file->IsRegular(regular); }).Done() || !regular) continue;
    if (!Retried([&] { return file->TryLock(); }).Done()) continue;
    bool same = false;
    if (!Retried([&] { return file->IsNamedBy(name, same); }).Done() || !same) continue;
    RemoveTemporary(primitives, name);
    Retried([&] { return file->Close(); });
  }
}

// A temporary made by this replacement: removed when it goes, unless it was renamed, however
// the replacement ends (a failure, or an allocation that fails). Removed while its lock is
// still held, so that no other build can have taken the name meanwhile.
class Temporary {
 public:
  explicit Temporary(FilePrimitives& primitives) : primitives_(primitives) {}
  ~Temporary() {
    if (!file) return;
    if (!renamed) RemoveTemporary(primitives_, name);
    Retried([&] { return file->Close(); });
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  std::string name;
  std::unique_ptr<SystemFile> file;
  bool renamed = false;

 private:
  FilePrimitives& primitives_;
};

// Makes a new temporary beside the target, open for writing and locked, into temporary.
void CreateTemporary(FilePrimitives& primitives, const FolderAndBase& target, Temporary& temporary) {
  constexpr int kAttempts = 100;
  static std::uint64_t counter = 0;
  CallResult created;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    temporary.file.reset();
    temporary.name = TemporaryName(target, primitives.UniqueNumber() + (++counter << 40));
    created = Retried([&] { return primitives.CreateNew(temporary.name, temporary.file); });
    if (created.kind == CallKind::kExists) continue;
    if (!created.Done()) Raise(created);
    Must([&] { return temporary.file->Lock(); });
    if (IsNamedBy(*temporary.file, temporary.name)) return;
    // Removed as stale before it was locked: not ours to remove again, another name.
    temporary.file->Close();
    temporary.file.reset();
  }
  Raise(created);
}

// The file a name leads to through symbolic links; the name itself when nothing stands there.
std::string ResolvedTarget(FilePrimitives& primitives, const std::string& name) {
  std::string final;
  const CallResult resolved = Retried([&] { return primitives.FinalName(name, final); });
  if (resolved.Done()) return final;
  if (resolved.kind == CallKind::kNotFound) {
    bool link = false;
    const CallResult looked = Retried([&] { return primitives.IsSymbolicLink(name, link); });
    if (looked.kind == CallKind::kNotFound) return name;
    if (!looked.Done()) Raise(looked);
    // A file made in the place of a dangling link would leave the catalogue it was meant to
    // lead to stale; as cp does, refuse to write through it.
    if (link) throw RunError(errors::kPathNotFound, "not writing through a dangling symbolic link");
  }
  Raise(resolved);
}

// The new bytes in the place of the old through the target's own open (and locked) file.
CallResult OverwriteInPlace(SystemFile& target, std::string_view bytes) {
  CallResult result = WriteAllAt(target, 0, bytes);
  if (result.Done()) result = Retried([&] { return target.Truncate(bytes.size()); });
  if (result.Done()) result = Retried([&] { return target.Sync(); });
  return result;
}

// The temporary (already given the target's permissions) renamed over the target. The rename
// that works while others have the target open comes first; where the system has none, or a
// program holds the target without sharing its deletion, the plain rename, which a target
// marked read-only refuses: the old file loses the mark just before it (the new one has it
// already) and gets it back should the rename fail.
CallResult RenameOverTarget(FilePrimitives& primitives, SystemFile& file, const std::string& from, const std::string& to,
                            std::uint32_t permissions, bool& plainRefused) {
  using Way = FilePrimitives::RenameWay;
  plainRefused = false;
  const CallResult first = Retried([&] { return primitives.RenameOver(file, from, to, Way::kEvenWhileOpen); });
  if (first.kind != CallKind::kUnsupported && first.kind != CallKind::kHeldOpen) return first;
  CallResult plain = Retried([&] { return primitives.RenameOver(file, from, to, Way::kPlain); });
  if (plain.kind == CallKind::kUnsupported) return first;
  const std::uint32_t mark = permissions & primitives.ReplaceRefusingMark();
  if (plain.kind == CallKind::kWriteRefused && mark != 0) {
    const CallResult cleared = Retried([&] { return primitives.SetPermissionsOf(to, permissions & ~mark); });
    if (!cleared.Done()) return cleared;
    plain = Retried([&] { return primitives.RenameOver(file, from, to, Way::kPlain); });
    if (!plain.Done()) {
      const CallResult marked = Retried([&] { return primitives.SetPermissionsOf(to, permissions); });
      if (!marked.Done()) return marked;
    }
  }
  // The temporary could be made beside the target, so the folder takes new names: a plain
  // rename refused there is refused because another program (or this one) has the target open.
  plainRefused = plain.kind == CallKind::kWriteRefused || plain.kind == CallKind::kHeldOpen;
  return plain;
}

// The bytes in place through a new handle on a target that this run opened for reading only
// because of its read-only mark: the mark is cleared for the write and set again after.
CallResult OverwriteMarkedInPlace(FilePrimitives& primitives, const std::string& name, std::string_view bytes,
                                  std::uint32_t permissions) {
  const std::uint32_t mark = permissions & primitives.ReplaceRefusingMark();
  CallResult result = Retried([&] { return primitives.SetPermissionsOf(name, permissions & ~mark); });
  if (!result.Done()) return result;
  std::unique_ptr<SystemFile> writable;
  result = Retried([&] { return primitives.Open(name, FilePrimitives::Access::kReadWrite, writable); });
  if (result.Done()) result = OverwriteInPlace(*writable, bytes);
  if (writable) {
    const CallResult closed = Retried([&] { return writable->Close(); });
    if (result.Done()) result = closed;
  }
  const CallResult marked = Retried([&] { return primitives.SetPermissionsOf(name, permissions); });
  return result.Done() ? marked : result;
}

// Puts bytes in the place of the file name leads to: a temporary beside it, written whole,
// synced, given the target's permissions and renamed over it, so that after a crash the name
// holds the old file or the new one, whole (the folder is not synced: at worst the old one
// stays). Where the system cannot rename over a file a program has open (wine, FAT, older
// Windows), the target's own open file, locked, takes the bytes in place instead (through a
// second handle when its read-only mark kept this run's open to reading): a run that locks
// sees the old catalogue or the new one, but a crash while writing may leave a mixture. The
// temporary is removed on every way but the rename.
// target: the file this run has open at the name, or none; writable: open for writing.
void ReplaceFile(FilePrimitives& primitives, const std::string& name, std::string_view bytes, std::uint32_t permissions,
                 SystemFile* target, bool writable) {
  const std::unique_ptr<EndingSignalsHold> held = primitives.HoldEndingSignals();
  const std::string targetName = ResolvedTarget(primitives, name);
  const FolderAndBase place = Split(targetName, primitives.Separators());
  RemoveStaleTemporaries(primitives, place);
  Temporary temporary(primitives);
  CreateTemporary(primitives, place, temporary);
  SystemFile& file = *temporary.file;
  CallResult failure = WriteAllAt(file, 0, bytes);
  if (failure.Done()) failure = Retried([&] { return file.Sync(); });
  if (failure.Done()) failure = Retried([&] { return file.SetPermissions(permissions); });
  bool heldOpen = false;
  if (failure.Done()) failure = RenameOverTarget(primitives, file, temporary.name, targetName, permissions, heldOpen);
  // Renamed and synced: a failing close cannot undo that, and "nothing written" would be untrue.
  temporary.renamed = failure.Done();
  if (heldOpen && target != nullptr && writable) {
    failure = OverwriteInPlace(*target, bytes);
  } else if (heldOpen && target != nullptr && (permissions & primitives.ReplaceRefusingMark()) != 0) {
    failure = OverwriteMarkedInPlace(primitives, targetName, bytes, permissions);
  }
  if (!failure.Done()) Raise(failure);
}

void RuledFile::ReplaceWhole(std::string_view bytes) {
  std::uint32_t permissions = 0;
  Must([&] { return file_->Permissions(permissions); });
  ReplaceFile(primitives_, name_, bytes, permissions, file_.get(), writeRefusal_.Done());
}

std::string ReadAll(SystemFile& file) {
  std::string text;
  // One allocation of the whole size, where the file tells it.
  bool regular = false;
  std::uint64_t length = 0;
  if (Retried([&] { return file.IsRegular(regular); }).Done() && regular &&
      Retried([&] { return file.Length(length); }).Done()) {
    text.reserve(static_cast<std::size_t>(length));
  }
  char buffer[65536];
  for (;;) {
    std::size_t got = 0;
    Must([&] { return file.ReadNext(buffer, sizeof buffer, got); });
    if (got == 0) return text;
    text.append(buffer, got);
  }
}

}  // namespace

bool IsTemporaryOf(std::string_view name, std::string_view base) {
  const std::size_t stem = 1 + base.size() + kTemporaryMark.size();
  if (name.size() != stem + kTemporaryLetters || name[0] != '.' || name.substr(1, base.size()) != base ||
      name.substr(1 + base.size(), kTemporaryMark.size()) != kTemporaryMark) {
    return false;
  }
  for (const char c : name.substr(stem)) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letter) return false;
  }
  return true;
}

std::unique_ptr<File> RuledFileSystem::OpenLocked(std::string_view name) {
  const std::string path(name);
  // A catalogue rebuilt while this run waited for the lock was renamed over the one it
  // opened: open the new one, or the run would show and save into the old copy.
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    std::unique_ptr<RuledFile> file = OpenAndLock(primitives_, path);
    // Removed meanwhile: the next open says so.
    if (IsNamedBy(file->System(), path)) return file;
  }
  throw RunError(errors::kPathFileAccessError, "replaced again and again while waiting for its lock");
}

std::vector<std::string> RuledFileSystem::ListNames(std::string_view folderName) {
  std::unique_ptr<SystemFolder> folder;
  const std::string name(folderName);
  Must([&] { return primitives_.OpenFolder(name, folder); });
  std::vector<std::string> names;
  for (;;) {
    std::string item;
    bool ended = false;
    Must([&] { return folder->Next(item, ended); });
    if (ended) return names;
    names.push_back(std::move(item));
  }
}

PathKind RuledFileSystem::KindOf(std::string_view path) {
  PathKind kind = PathKind::kOther;
  const std::string name(path);
  Must([&] { return primitives_.KindOf(name, kind); });
  return kind;
}

std::string RuledFileSystem::CurrentFolder() {
  std::string folder;
  Must([&] { return primitives_.CurrentFolder(folder); });
  return folder;
}

std::string RuledFileSystem::ReadWhole(std::string_view name) {
  std::unique_ptr<SystemFile> file;
  const std::string path(name);
  const CallResult opened = OpenExisting(primitives_, path, FilePrimitives::Access::kReadBlocking, file);
  if (!opened.Done()) Raise(opened);
  return ReadAll(*file);
}

std::string RuledFileSystem::ReadStandardInput() {
  SystemFile* input = primitives_.StandardInput();
  return input == nullptr ? std::string() : ReadAll(*input);
}

void RuledFileSystem::CreateWhole(std::string_view name, std::string_view bytes) {
  // A device's name (COM1 with no port behind it) opens as nothing: no file is made for it.
  if (IsDevice(primitives_, std::string(name))) throw RunError(errors::kPathFileAccessError, kDeviceRefusal);
  ReplaceFile(primitives_, std::string(name), bytes, primitives_.NewFilePermissions(), nullptr, false);
}

}  // namespace zymbles
