// The one launcher of the built programs, with a deadline on every wait.
#include "support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zymbles::testing {
namespace {

// As root, permission bits do not stop a write, so the child gives up root for nobody;
// otherwise the file's mode 0444 is enough.
struct Nobody {
  uid_t uid = 65534;
  gid_t gid = 65534;
  Nobody() {
    if (const passwd* entry = getpwnam("nobody")) {
      uid = entry->pw_uid;
      gid = entry->pw_gid;
    }
  }
};

void DropPrivilegesForReadOnly(const Nobody& nobody) {
  if (geteuid() != 0) return;
  if (setgroups(0, nullptr) != 0 || setgid(nobody.gid) != 0 || setuid(nobody.uid) != 0) _exit(126);
}

#ifdef ZYMBLES_COVERAGE
// nobody may not write the build's counter files: its runs write theirs aside, into a folder
// that this test program removes at its end (so those runs go uncounted, and gcov's complaint
// stays off the standard error that the tests compare).
const std::string& CountersAside() {
  static const struct Aside {
    std::string path = (std::filesystem::temp_directory_path() / "zymbles-counters-XXXXXX").string();
    Aside() {
      if (mkdtemp(path.data()) == nullptr || chmod(path.c_str(), 0777) != 0) throw std::runtime_error("counters aside");
    }
    ~Aside() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } aside;
  return aside.path;
}
#endif

constexpr const char* kFullDevice = "/dev/full";
constexpr const char* kLocks = "/proc/locks";

}  // namespace

bool HasFullDevice() { return access(kFullDevice, W_OK) == 0; }

Child Start(const std::string& folder, const Launch& launch) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  const Nobody nobody;
#ifdef ZYMBLES_COVERAGE
  const std::string countersAside = launch.readOnly ? CountersAside() : "";
#endif
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    dup2(in[0], 0);
    dup2(err[1], 2);
    if (launch.output == Output::kPipe) dup2(out[1], 1);
    if (launch.output == Output::kFull) {
      const int full = open(kFullDevice, O_WRONLY);
      if (full < 0 || dup2(full, 1) < 0) _exit(126);
      if (full != 1) close(full);
    }
    if (launch.output == Output::kClosed) close(1);
    if (launch.output == Output::kBrokenPipe) {
      int broken[2];
      if (pipe(broken) != 0) _exit(126);
      close(broken[0]);
      dup2(broken[1], 1);
    }
    if (launch.closeInput) close(0);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
      if (fd > 2) close(fd);
    }
    if (chdir(folder.c_str()) != 0) _exit(127);
    if (launch.readOnly) DropPrivilegesForReadOnly(nobody);
#ifdef ZYMBLES_COVERAGE
    if (launch.readOnly) setenv("GCOV_PREFIX", countersAside.c_str(), 1);
#endif
    std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
    for (const std::string& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    setenv("TZ", "UTC", 1);
    for (const std::string& entry : launch.environment) putenv(const_cast<char*>(entry.c_str()));
    execv(launch.program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  Child child{pid, in[1], out[0], err[0]};
  // A program that ends without reading its input must not end the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  // A program may end, or close its input, before it has read all of it (EPIPE): what it
  // did read is what the test looks at.
  for (std::size_t written = 0; written < launch.input.size();) {
    const ssize_t n = write(child.in, launch.input.data() + written, launch.input.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE) break;
    if (n <= 0) throw std::runtime_error("write");
    written += static_cast<std::size_t>(n);
  }
  if (!launch.keepInputOpen) {
    close(child.in);
    child.in = -1;
  }
  return child;
}

// Collects output until `until` has appeared on standard output (when given), or both
// pipes have ended, or the deadline; returns whether it stopped for `until`.
bool Collect(Child& child, Outcome& outcome, const std::string& until, SteadyClock::time_point deadline) {
  while (child.out >= 0 || child.err >= 0) {
    if (!until.empty() && outcome.out.find(until) != std::string::npos) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    if (left <= 0) return false;
    struct pollfd fds[2] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    int* ends[2] = {&child.out, &child.err};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    for (int i = 0; i < 2; ++i) {
      if (*ends[i] < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(*ends[i], buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(*ends[i]);
        *ends[i] = -1;
      }
    }
  }
  return !until.empty() && outcome.out.find(until) != std::string::npos;
}

void Reap(Child& child, Outcome& outcome, SteadyClock::time_point deadline) {
  Collect(child, outcome, "", deadline);
  int status = 0;
  while (waitpid(child.pid, &status, WNOHANG) == 0) {
    if (SteadyClock::now() > deadline) {
      outcome.timedOut = true;
      kill(child.pid, SIGKILL);
    }
    usleep(1000);
  }
  for (int fd : {child.in, child.out, child.err}) {
    if (fd >= 0) close(fd);
  }
  outcome.exited = WIFEXITED(status);
  outcome.code = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
}

bool ShowsLockWaiters() { return access(kLocks, R_OK) == 0; }

bool AwaitWaitingForLock(pid_t pid, ino_t inode, SteadyClock::time_point deadline) {
  // A waiter's line: "1: -> FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF".
  const std::string pidField = " " + std::to_string(pid) + " ";
  const std::string fileField = ":" + std::to_string(inode) + " ";
  for (;;) {
    std::ifstream locks(kLocks);
    for (std::string line; std::getline(locks, line);) {
      if (line.find("-> FLOCK") != std::string::npos && line.find(pidField) != std::string::npos &&
          line.find(fileField) != std::string::npos) {
        return true;
      }
    }
    if (SteadyClock::now() > deadline) return false;
    usleep(1000);
  }
}

ino_t InodeOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

Outcome Run(const std::string& folder, const Launch& launch) {
  Child child = Start(folder, launch);
  Outcome outcome;
  Reap(child, outcome, SteadyClock::now() + kDeadline);
  return outcome;
}

RunResult RunProgram(const std::string& program, const std::string& folder, const std::vector<std::string>& arguments,
                     const std::string& input) {
  Launch launch{arguments, input};
  launch.program = program;
  const Outcome outcome = Run(folder, launch);
  if (outcome.timedOut) throw std::runtime_error(program + " ran past the deadline");
  return {outcome.Status(), outcome.out, outcome.err};
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zymbles-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(File(name), std::ios::binary) << bytes;
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream file(File(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace zymbles::testing
