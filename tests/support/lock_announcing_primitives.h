// File primitives that pass every call on to others and count each wait for a lock as it
// begins, so that a test in the same process knows when an open has reached its lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "services/file_primitives.h"

namespace zymbles::testing {

// The count of Lock calls begun through LockAnnouncingPrimitives, waited on by another thread.
class LockAnnouncements {
 public:
  void Announce() {
    {
      // The mutex is released before the notification, so that a woken waiter does not at once
      // block on it.
      const std::lock_guard<std::mutex> hold(mutex_);
      ++begun_;
    }
    changed_.notify_all();
  }
  // Whether the count reached `count` before the deadline.
  bool AwaitBegun(std::size_t count, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> hold(mutex_);
    // The condition is checked before sleeping, so an announcement made earlier is not missed, and
    // again after each wake-up. The count runs from the object's creation and is never reset: to
    // wait for the second lock, pass 2, not 1.
    return changed_.wait_until(hold, deadline, [&] { return begun_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t begun_ = 0;
};

// Owns the wrapped file and passes its results on unchanged; Lock alone does something more. The
// announcements are shared with the waiting thread and must outlive the file.
class LockAnnouncingFile : public SystemFile {
 public:
  LockAnnouncingFile(std::unique_ptr<SystemFile> inner, LockAnnouncements& announcements)
      : inner_(std::move(inner)), announcements_(announcements) {}
  // For RenameOver, since the wrapped primitives may cast the file to their own type, as
  // FakeFilePrimitives does.
  SystemFile& Inner() { return *inner_; }

  CallResult Close() override { return inner_->Close(); }
  CallResult IsRegular(bool& regular) override { return inner_->IsRegular(regular); }
  CallResult Length(std::uint64_t& length) override { return inner_->Length(length); }
  CallResult ReadAt(std::uint64_t offset, char* buffer, std::size_t length, std::size_t& done) override {
    return inner_->ReadAt(offset, buffer, length, done);
  }
  CallResult ReadNext(char* buffer, std::size_t length, std::size_t& done) override {
    return inner_->ReadNext(buffer, length, done);
  }
  CallResult WriteAt(std::uint64_t offset, const char* bytes, std::size_t length, std::size_t& done) override {
    return inner_->WriteAt(offset, bytes, length, done);
  }
  CallResult Truncate(std::uint64_t length) override { return inner_->Truncate(length); }
  CallResult Sync() override { return inner_->Sync(); }
  CallResult Lock() override {
    // Announced before the call, because the inner Lock may block until the holder lets go.
    // Announced afterwards, a test that waits for this before releasing the lock would wait until
    // its deadline. A Lock repeated after an interruption counts again.
    announcements_.Announce();
    return inner_->Lock();
  }
  // Not announced: the count covers Lock alone, so a test cannot wait for a TryLock.
  CallResult TryLock() override { return inner_->TryLock(); }
  CallResult Unlock() override { return inner_->Unlock(); }
  CallResult IsNamedBy(const std::string& name, bool& same) override { return inner_->IsNamedBy(name, same); }
  CallResult Permissions(std::uint32_t& permissions) override { return inner_->Permissions(permissions); }
  CallResult SetPermissions(std::uint32_t permissions) override { return inner_->SetPermissions(permissions); }

 private:
  std::unique_ptr<SystemFile> inner_;
  LockAnnouncements& announcements_;
};

// Wraps the files that Open and CreateNew give out, so their locks are counted, and forwards the
// rest. Both references are borrowed and must outlive this object.
class LockAnnouncingPrimitives : public FilePrimitives {
 public:
  LockAnnouncingPrimitives(FilePrimitives& inner, LockAnnouncements& announcements)
      : inner_(inner), announcements_(announcements) {}

  CallResult Open(const std::string& name, Access access, std::unique_ptr<SystemFile>& file) override {
    // The inner call is an argument, so it has finished and filled file before the body of Wrapped
    // looks at it.
    return Wrapped(inner_.Open(name, access, file), file);
  }
  CallResult CreateNew(const std::string& name, std::unique_ptr<SystemFile>& file) override {
    return Wrapped(inner_.CreateNew(name, file), file);
  }
  // Handed out unwrapped: a Lock on it is not counted, and it must not be passed to RenameOver as
  // from.
  SystemFile* StandardInput() override { return inner_.StandardInput(); }
  CallResult OpenFolder(const std::string& name, std::unique_ptr<SystemFolder>& folder) override {
    return inner_.OpenFolder(name, folder);
  }
  CallResult KindOf(const std::string& name, PathKind& kind) override { return inner_.KindOf(name, kind); }
  CallResult CurrentFolder(std::string& folder) override { return inner_.CurrentFolder(folder); }
  CallResult FinalName(const std::string& name, std::string& final) override { return inner_.FinalName(name, final); }
  CallResult IsSymbolicLink(const std::string& name, bool& link) override { return inner_.IsSymbolicLink(name, link); }
  CallResult Remove(const std::string& name) override { return inner_.Remove(name); }
  CallResult RenameOver(SystemFile& from, const std::string& fromName, const std::string& to, RenameWay way) override {
    // The cast is unchecked, so from must have come from Open or CreateNew of a wrapper like this
    // one. The inner primitives are given their own file back.
    return inner_.RenameOver(static_cast<LockAnnouncingFile&>(from).Inner(), fromName, to, way);
  }
  CallResult SetPermissionsOf(const std::string& name, std::uint32_t permissions) override {
    return inner_.SetPermissionsOf(name, permissions);
  }
  std::uint32_t ReplaceRefusingMark() override { return inner_.ReplaceRefusingMark(); }
  std::uint32_t NewFilePermissions() override { return inner_.NewFilePermissions(); }
  std::string_view Separators() override { return inner_.Separators(); }
  std::uint64_t UniqueNumber() override { return inner_.UniqueNumber(); }
  std::unique_ptr<EndingSignalsHold> HoldEndingSignals() override { return inner_.HoldEndingSignals(); }

 private:
  CallResult Wrapped(const CallResult& result, std::unique_ptr<SystemFile>& file) {
    // Only a successful open is wrapped; otherwise file stays as the inner call left it. The old
    // pointer is moved into the wrapper before file is assigned, so the assignment closes nothing.
    if (result.Done() && file) file = std::make_unique<LockAnnouncingFile>(std::move(file), announcements_);
    return result;
  }

  FilePrimitives& inner_;
  LockAnnouncements& announcements_;
};

}  // namespace zymbles::testing
