// The one launcher of the built programs: a temporary folder, arguments, standard streams
// as the test wants them, and a deadline on every wait.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace zymbles::testing {

using SteadyClock = std::chrono::steady_clock;
// No wait of a test on a program lasts longer than this.
constexpr auto kDeadline = std::chrono::seconds(20);

// kFull: the device whose every write fails with ENOSPC, where the system has one (HasFullDevice).
enum class Output { kPipe, kClosed, kFull, kBrokenPipe };

// Whether /dev/full is here to be written: Linux and FreeBSD have it, macOS does not.
bool HasFullDevice();

struct Launch {
  std::vector<std::string> arguments;
  std::string input;
  bool keepInputOpen = false;  // standard input stays an open pipe, so the program may wait on it
  bool closeInput = false;     // the program starts with standard input closed
  Output output = Output::kPipe;
  bool readOnly = false;       // as root, the program runs as nobody, so permission bits hold
  std::string program = ZYMBLES_BIN;
  std::vector<std::string> environment{};  // "NAME=value" entries added to the program's environment
};

struct Outcome {
  bool exited = false;
  int code = -1;    // the exit status when exited, else the signal that ended it
  bool timedOut = false;
  std::string out;
  std::string err;
  // The status as a shell reports it: the exit status, or 128 + the signal.
  int Status() const { return exited ? code : 128 + code; }
};

// A started program with the parent's ends of its pipes.
struct Child {
  pid_t pid = -1;
  int in = -1;
  int out = -1;
  int err = -1;
};

// Starts the program in folder (environment: TZ=UTC and launch.environment, SIGPIPE at its default action).
Child Start(const std::string& folder, const Launch& launch);
// Collects output until `until` has appeared on standard output (when given), or both
// pipes have ended, or the deadline; returns whether it stopped for `until`.
bool Collect(Child& child, Outcome& outcome, const std::string& until, SteadyClock::time_point deadline);
// Collects the rest and waits for the end; past the deadline the program is killed.
void Reap(Child& child, Outcome& outcome, SteadyClock::time_point deadline);
// Whether this system shows which processes wait for a lock. POSIX has no call for it;
// Linux lists them in /proc/locks. A test that must see a program wait is skipped elsewhere,
// with kNoLockWaiters as its reason.
bool ShowsLockWaiters();
constexpr const char* kNoLockWaiters =
    "this system shows no process that waits for a lock (Linux lists them in /proc/locks)";
// Polls /proc/locks until process pid waits there for an flock of the file with this inode;
// returns false when the deadline passes first.
bool AwaitWaitingForLock(pid_t pid, ino_t inode, SteadyClock::time_point deadline);
// The inode of the file at path (0 when it cannot be seen).
ino_t InodeOf(const std::string& path);
// Start, then Reap, within kDeadline.
Outcome Run(const std::string& folder, const Launch& launch);

struct RunResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// Runs program in folder with these arguments and standard input (a pipe holding input,
// closed after it).
RunResult RunProgram(const std::string& program, const std::string& folder, const std::vector<std::string>& arguments,
                     const std::string& input = "");

// A fresh empty folder under the system's temporary folder, removed with its contents on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace zymbles::testing
