// The in-memory file primitives: names, files, links and locks in maps, every call logged and open to faults.
#include "support/fake_file_primitives.h"

#include <algorithm>
#include <cstring>

namespace zymbles::testing {
namespace {

constexpr CallResult kBusyResult{CallKind::kBusy, 75, "Resource temporarily unavailable"};

// One open of a node. Several opens can share a node, so what one writes the others read, and the
// shared pointer keeps the node alive after its name is removed or renamed over. The position and
// the right to write belong to each open. The primitives are held by reference and must outlive
// the file.
class FakeFile : public SystemFile {
 public:
  FakeFile(FakeFilePrimitives& system, std::shared_ptr<FakeNode> node, std::string name, bool writable, bool owned)
      : system_(system), node_(std::move(node)), name_(std::move(name)), writable_(writable), owned_(owned) {}
  // Dropping a file without Close gives up its lock too, but logs nothing, so the numbering that
  // failAt counts by does not move.
  ~FakeFile() override { Release(); }

  const std::shared_ptr<FakeNode>& Node() const { return node_; }

  CallResult Close() override {
    // Standard input is not owned, so closing it does nothing and is not logged. The same holds
    // for a second Close, since Release clears owned_.
    if (!owned_) return {};
    const CallResult result = system_.Call("close " + name_);
    // An interrupted close has changed nothing: the lock and the ownership stay, and the caller
    // can close again.
    if (result.kind == CallKind::kInterrupted) return result;
    // As close(2) does, a failing close still closes.
    Release();
    return result;
  }
  CallResult IsRegular(bool& regular) override {
    const CallResult result = system_.Call("regular " + name_);
    if (result.Done()) regular = node_->regular;
    return result;
  }
  CallResult Length(std::uint64_t& length) override {
    const CallResult result = system_.Call("length " + name_);
    if (result.Done()) length = node_->bytes.size();
    return result;
  }
  CallResult ReadAt(std::uint64_t offset, char* buffer, std::size_t length, std::size_t& done) override {
    const CallResult result = system_.Call("read " + name_);
    done = 0;
    // Reading at or past the end is a success with done at 0, which is how a reader learns that
    // the file has ended.
    if (!result.Done() || offset >= node_->bytes.size()) return result;
    // With largestMove at 7, a file of 20 bytes asked for whole comes as 7, 7, 6 and then 0 bytes.
    done = std::min({length, system_.largestMove, node_->bytes.size() - static_cast<std::size_t>(offset)});
    std::memcpy(buffer, node_->bytes.data() + offset, done);
    return result;
  }
  CallResult ReadNext(char* buffer, std::size_t length, std::size_t& done) override {
    const CallResult result = ReadAt(position_, buffer, length, done);
    // ReadAt leaves done at 0 when it fails or is interrupted, so the position moves only past
    // bytes that were delivered and a repeated call misses none.
    position_ += done;
    return result;
  }
  CallResult WriteAt(std::uint64_t offset, const char* bytes, std::size_t length, std::size_t& done) override {
    const CallResult result = system_.Call("write " + name_);
    done = 0;
    if (!result.Done()) return result;
    // The check follows the logged call, so a write through a read-only open still appears in the
    // log and takes a number.
    if (!writable_) return {CallKind::kFailed, 52, "Bad file descriptor"};
    done = std::min(length, system_.largestMove);
    const std::size_t start = static_cast<std::size_t>(offset);
    // A write past the end fills the gap with zero bytes: 3 bytes at offset 10 of a 4-byte file
    // make it 13 long, with zeros at 4 to 9. A write inside the file leaves its length alone.
    if (node_->bytes.size() < start + done) node_->bytes.resize(start + done, '\0');
    std::memcpy(node_->bytes.data() + start, bytes, done);
    return result;
  }
  CallResult Truncate(std::uint64_t length) override {
    const CallResult result = system_.Call("truncate " + name_);
    if (result.Done()) node_->bytes.resize(static_cast<std::size_t>(length));
    return result;
  }
  CallResult Sync() override { return system_.Call("sync " + name_); }
  CallResult Lock() override {
    const CallResult result = system_.Call("lock " + name_);
    if (!result.Done()) return result;
    // The wait ends when the other holder gives the lock up; beforeCall acts for it meanwhile.
    node_->heldElsewhere = false;
    node_->lockHolder = this;
    return result;
  }
  CallResult TryLock() override {
    const CallResult result = system_.Call("try lock " + name_);
    if (!result.Done()) return result;
    // The lock belongs to one open, not to the name: a second open of the same node is refused
    // while the first holds it, but the holder may try again and succeeds.
    if (node_->heldElsewhere || (node_->lockHolder != nullptr && node_->lockHolder != this)) return kBusyResult;
    node_->lockHolder = this;
    return result;
  }
  CallResult Unlock() override {
    const CallResult result = system_.Call("unlock " + name_);
    // Unlocking without holding the lock is still done, but leaves another open's lock in place.
    if (result.Done() && node_->lockHolder == this) node_->lockHolder = nullptr;
    return result;
  }
  CallResult IsNamedBy(const std::string& name, bool& same) override {
    const CallResult result = system_.Call("named " + name);
    if (!result.Done()) return result;
    std::string final;
    if (!system_.FinalName(name, final).Done()) return kNotFoundResult;
    // Links are followed, then the nodes are compared, not their bytes. Once another file has been
    // renamed over the name, an earlier open gets false even if the contents are equal.
    same = system_.Find(final) == node_;
    return result;
  }
  CallResult Permissions(std::uint32_t& permissions) override {
    const CallResult result = system_.Call("permissions " + name_);
    if (result.Done()) permissions = node_->permissions;
    return result;
  }  CallResult SetPermissions(std::uint32_t permissions) override {
    // Setting logs the same line as reading the permissions, so the log alone does not tell the
    // two apart.
    const CallResult result = system_.Call("permissions " + name_);
    if (result.Done()) node_->permissions = permissions;
    return result;
  }


 private:
  // Runs from Close and again from the destructor, so it must bear repeating: it ends only a lock
  // this open holds.
  void Release() {
    if (node_->lockHolder == this) node_->lockHolder = nullptr;
    owned_ = false;
  }

  FakeFilePrimitives& system_;
  std::shared_ptr<FakeNode> node_;
  std::string name_;
  bool writable_;
  bool owned_;
  // Moved by ReadNext alone; a ReadAt called directly does not disturb it.
  std::uint64_t position_ = 0;
};

// Walks a list of names copied when the folder was opened, so files put or removed during the walk
// do not change what it yields.
class FakeFolder : public SystemFolder {
 public:
  FakeFolder(FakeFilePrimitives& system, std::string name, std::vector<std::string> names)
      : system_(system), name_(std::move(name)), names_(std::move(names)) {}
  CallResult Next(std::string& name, bool& ended) override {
    const CallResult result = system_.Call("next " + name_);
    if (!result.Done()) return result;
    // The end is told by a call of its own after the last name, and name is then left untouched.
    // An interrupted or failed call returns earlier and skips no name.
    ended = next_ == names_.size();
    if (!ended) name = names_[next_++];
    return result;
  }

 private:
  FakeFilePrimitives& system_;
  std::string name_;
  std::vector<std::string> names_;
  std::size_t next_ = 0;
};

class FakeEndingSignalsHold : public EndingSignalsHold {
 public:
  explicit FakeEndingSignalsHold(int& held) : held_(held) { ++held_; }
  ~FakeEndingSignalsHold() override { --held_; }
  // A copy would lower the count in its destructor without ever having raised it.
  FakeEndingSignalsHold(const FakeEndingSignalsHold&) = delete;
  FakeEndingSignalsHold& operator=(const FakeEndingSignalsHold&) = delete;

 private:
  int& held_;
};

}  // namespace

FakeFilePrimitives::FakeFilePrimitives() : standardInputNode_(std::make_shared<FakeNode>()) {
  // Standard input answers IsRegular with false, as a pipe or a terminal would.
  standardInputNode_->regular = false;
}

std::shared_ptr<FakeNode> FakeFilePrimitives::Put(const std::string& name, std::string bytes) {
  // A fresh node is made even when the name is taken, so files already open on the old one keep
  // its bytes, permissions and lock.
  auto node = std::make_shared<FakeNode>();
  node->bytes = std::move(bytes);
  files[name] = node;
  return node;
}

// Looks up the exact name and follows no links; callers that want the target go through FinalName
// first.
std::shared_ptr<FakeNode> FakeFilePrimitives::Find(const std::string& name) const {
  const auto found = files.find(name);
  return found == files.end() ? nullptr : found->second;
}

std::vector<std::string> FakeFilePrimitives::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, node] : files) names.push_back(name);
  for (const auto& [name, target] : links) names.push_back(name);
  // Each map is sorted in itself, but the links were appended after the files, so the joined list
  // needs sorting.
  std::sort(names.begin(), names.end());
  return names;
}

// Nearly every operation passes through here before it acts, so a call that is not done has
// changed nothing. beforeCall runs first, and what it changes is already seen by the operation it
// precedes.
CallResult FakeFilePrimitives::Call(const std::string& line) {
  if (beforeCall) beforeCall(line);
  calls.push_back(line);
  if (interruptEveryCall) {
    // Interrupted calls take numbers too. If each is repeated at once, the first operation is
    // calls 1 and 2 and the second is 3 and 4, so failAt must be even: 4 fails the second
    // operation, while 3 falls on an interruption and never fires.
    if (interruptedLast_ != line) {
      interruptedLast_ = line;
      return {CallKind::kInterrupted, 57, "Interrupted system call"};
    }
    // Forgetting the line lets the next call with the same text be interrupted as well, as when a
    // loop reads one file several times.
    interruptedLast_.clear();
  }
  // Just one call fails, and those after it succeed again. The line is already logged, so the
  // count is at least 1 and a failAt of 0 never matches.
  if (static_cast<int>(calls.size()) == failAt) return failure;
  return {};
}

CallResult FakeFilePrimitives::Open(const std::string& name, Access access, std::unique_ptr<SystemFile>& file) {
  const bool writing = access == Access::kReadWrite;
  const CallResult result = Call("open " + name + (writing ? " rw" : " r"));
  if (!result.Done()) return result;
  std::string final;
  if (folders.count(name) != 0 && foldersRefuseOpening) return kRefusedResult;
  if (folders.count(name) != 0 || devices.count(name) != 0) {
    // The folder or device gets a node that stands in no map, only so that IsRegular can say no.
    // It opens without the right to write, even if kReadWrite was asked for.
    auto folder = std::make_shared<FakeNode>();
    folder->regular = false;
    file = std::make_unique<FakeFile>(*this, folder, name, false, true);
    return {};
  }
  if (!FinalName(name, final).Done()) return kNotFoundResult;
  // Never null, since FinalName succeeds only for a name in files.
  const auto node = Find(final);
  if (writing && !node->writeRefusal.Done()) return node->writeRefusal;
  // With refusingMark at 0 no bit can match, so permissions refuse nothing.
  if (writing && (node->permissions & refusingMark) != 0) return kRefusedResult;
  file = std::make_unique<FakeFile>(*this, node, name, writing, true);
  return {};
}

CallResult FakeFilePrimitives::CreateNew(const std::string& name, std::unique_ptr<SystemFile>& file) {
  const CallResult result = Call("create " + name);
  if (!result.Done()) return result;
  // A link counts as standing even when it leads nowhere, as with an exclusive create on POSIX.
  if (files.count(name) != 0 || links.count(name) != 0) return {CallKind::kExists, 57, "File exists"};
  auto node = Put(name, "");
  node->permissions = 0600;
  file = std::make_unique<FakeFile>(*this, node, name, true, true);
  return {};
}

SystemFile* FakeFilePrimitives::StandardInput() {
  if (!hasStandardInput) return nullptr;
  // Made once and kept, so the reading position carries over between calls. A change to
  // standardInput after the first call is not seen. The pointer stays owned by the primitives.
  if (!standardInputFile_) {
    standardInputNode_->bytes = standardInput;
    standardInputFile_ = std::make_unique<FakeFile>(*this, standardInputNode_, "stdin", false, false);
  }
  return standardInputFile_.get();
}

// Names with a "/" stand in folders: "store/real.dat" is real.dat in the folder store.
CallResult FakeFilePrimitives::OpenFolder(const std::string& name, std::unique_ptr<SystemFolder>& folder) {
  const CallResult result = Call("list " + name);
  if (!result.Done()) return result;
  if (folders.count(name) == 0) return kNotFoundResult;
  const std::string prefix = name == "." ? "" : name + "/";
  std::vector<std::string> names{".", ".."};
  for (const std::string& standing : Names()) {
    if (standing.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = standing.substr(prefix.size());
    // Only direct children are listed: "store/real.dat" appears as "real.dat" in store, and not at
    // all in ".", where the rest still holds a slash.
    if (rest.find('/') == std::string::npos) names.push_back(rest);
  }
  folder = std::make_unique<FakeFolder>(*this, name, names);
  return {};
}

CallResult FakeFilePrimitives::KindOf(const std::string& name, PathKind& kind) {
  const CallResult result = Call("kind " + name);
  if (!result.Done()) return result;
  std::string final;
  if (folders.count(name) != 0) {
    kind = PathKind::kFolder;
  } else if (devices.count(name) != 0) {
    kind = PathKind::kDevice;
  } else if (FinalName(name, final).Done()) {
    kind = Find(final)->regular ? PathKind::kFile : PathKind::kOther;
  } else {
    return kNotFoundResult;
  }
  return {};
}

// Not logged: the rules' calls are, and IsNamedBy and Open use this too.
CallResult FakeFilePrimitives::FinalName(const std::string& name, std::string& final) {
  std::string at = name;
  // The limit of eight hops ends a circle of links: with a leading to b and b to a, the walk stops
  // on a name that is no file and gives not found. final is set only on success.
  for (int hop = 0; hop < 8 && links.count(at) != 0; ++hop) at = links.at(at);
  if (files.count(at) == 0) return kNotFoundResult;
  final = at;
  return {};
}

CallResult FakeFilePrimitives::IsSymbolicLink(const std::string& name, bool& link) {
  const CallResult result = Call("is link " + name);
  if (!result.Done()) return result;
  // The name itself is judged, not its target, so a link that leads nowhere is still a link.
  link = links.count(name) != 0;
  if (!link && files.count(name) == 0 && folders.count(name) == 0) return kNotFoundResult;
  return {};
}

CallResult FakeFilePrimitives::Remove(const std::string& name) {
  const CallResult result = Call("remove " + name);
  if (!result.Done()) return result;
  if (const auto node = Find(name); node && (node->permissions & refusingMark) != 0) return kRefusedResult;
  // The name alone goes: removing a link leaves its target, and files already open keep their
  // node. The link is tried only when no file was erased.
  if (files.erase(name) == 0 && links.erase(name) == 0) return kNotFoundResult;
  return {};
}

CallResult FakeFilePrimitives::RenameOver(SystemFile& from, const std::string& fromName, const std::string& to,
                                          RenameWay way) {
  const bool plain = way == RenameWay::kPlain;
  const CallResult result = Call(std::string(plain ? "plain rename " : "rename ") + fromName + " " + to);
  if (!result.Done()) return result;
  // Normally only the other way works and the plain one is unsupported; onlyPlainRename swaps the
  // two. heldWithoutDeleteSharing also lets the plain way through, so a caller turned away with
  // kHeldOpen has something to fall back on.
  if (plain != onlyPlainRename && !(plain && heldWithoutDeleteSharing)) {
    return {CallKind::kUnsupported, 57, "Operation not supported"};
  }
  if (!plain && heldWithoutDeleteSharing && Find(to)) return {CallKind::kHeldOpen, 75, "Device or resource busy"};
  const auto node = static_cast<FakeFile&>(from).Node();
  // The source name must still lead to the node that is open as from; if another file was put
  // there meanwhile, nothing is moved.
  if (Find(fromName) != node) return kNotFoundResult;
  if (plain) {
    const auto old = Find(to);
    // Opens are not tracked, so renameRefusedWhileOpen refuses whenever the target exists.
    if (old && ((old->permissions & refusingMark) != 0 || renameRefusedWhileOpen)) return kRefusedResult;
  }
  // Erasing comes first so that a rename onto the same name keeps the file; the other order would
  // lose it. Opens of the replaced file keep their old node.
  files.erase(fromName);
  files[to] = node;
  return {};
}

CallResult FakeFilePrimitives::SetPermissionsOf(const std::string& name, std::uint32_t permissions) {
  const CallResult result = Call("permissions of " + name);
  if (!result.Done()) return result;
  const auto node = Find(name);
  if (!node) return kNotFoundResult;
  node->permissions = permissions;
  return {};
}

std::unique_ptr<EndingSignalsHold> FakeFilePrimitives::HoldEndingSignals() {
  // The hold counts in a field of these primitives, so it must end before they do. It is not
  // logged and cannot be made to fail.
  return std::make_unique<FakeEndingSignalsHold>(endingSignalsHeld);
}

}  // namespace zymbles::testing
