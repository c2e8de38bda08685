// The POSIX console and keyboard when their streams fail: which RunError each failure raises.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "errors/run_error.h"
#include "posix/posix_console.h"
#include "posix/posix_keyboard.h"
#include "posix/terminal_mode.h"
#include "support/system_reason.h"

namespace zymbles {
namespace {

using testing::SystemReason;

std::string Text(const char* reason) { return reason == nullptr ? "(no reason)" : reason; }

// The display's failure as a RunError's fields, or "no error".
std::string FlushFailure(int fd) {
  PosixConsole console(fd, -1);
  console.Print("Current Zymble # is  1  which is:");
  try {
    console.Flush();
  } catch (const RunError& error) {
    const bool output = error.Stream() == FailedStream::kStandardOutput;
    return std::to_string(error.Number()) + " " + Text(error.Reason()) + (output ? "" : " (not standard output)");
  }
  return "no error";
}

TEST(PosixConsole, AFailedDisplayNamesStandardOutputWithTheSystemsWords) {
  // A device whose writes fail with ENOSPC: Linux and FreeBSD have one, macOS has none.
  const int full = open("/dev/full", O_WRONLY);
  int broken[2];
  ASSERT_EQ(pipe(broken), 0);
  close(broken[0]);
  const int closed = dup(broken[1]);
  ASSERT_GE(closed, 0);
  close(closed);
  // As when the program starts with SIGPIPE ignored: the write then fails with EPIPE.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  const struct {
    const char* what;
    int fd;
    std::string expected;
  } cases[] = {
      {"closed", closed, "52 " + SystemReason(EBADF)},
      {"full", full, "61 " + SystemReason(ENOSPC)},
      {"reader gone", broken[1], "57 (no reason)"},
  };
  for (const auto& c : cases) {
    if (c.fd < 0) continue;
    EXPECT_EQ(FlushFailure(c.fd), c.expected) << c.what;
  }
  sigaction(SIGPIPE, &previous, nullptr);
  close(broken[1]);
  if (full < 0) GTEST_SKIP() << "this system has no /dev/full: the full device's case was left out";
  close(full);
}

// Each keyboard case runs in a process of its own: the keyboard's signal state is the process's.
void InOwnProcess(const std::function<std::string()>& check) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string failure = check();
        std::fprintf(stderr, "%s", failure.c_str());
        std::fflush(stderr);
        _exit(failure.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^$");
}

std::string InputFailure(const std::function<void()>& use) {
  try {
    use();
  } catch (const RunError& error) {
    const bool input = error.Stream() == FailedStream::kStandardInput;
    return std::to_string(error.Number()) + " " + Text(error.Reason()) + (input ? "" : " (not standard input)");
  }
  return "no error";
}

TEST(PosixKeyboard, AReadErrorIsNoEndOfInputButAFailureOfStandardInput) {
  // A folder opened for reading: poll() says it is ready, read() fails with EISDIR.
  InOwnProcess([] {
    const int folder = open(".", O_RDONLY);
    SignalWatch signals;
    PosixKeyboard keyboard(signals, folder);
    const std::string waiting = InputFailure([&] { keyboard.WaitKey(); });
    const std::string polling = InputFailure([&] { keyboard.Poll(); });
    const std::string sleeping = InputFailure([&] { keyboard.SleepOneSecond(); });
    const std::string expected = "75 " + SystemReason(EISDIR);
    if (waiting != expected || polling != expected || sleeping != expected) {
      return "wait: " + waiting + "; poll: " + polling + "; sleep: " + sleeping;
    }
    return std::string();
  });
}

TEST(PosixKeyboard, EioFromATerminalIsItsHangUp) {
  // The controlling side of a pseudo-terminal whose other side is closed: a terminal whose
  // reads fail with EIO.
  InOwnProcess([] {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return std::string("no pseudo-terminal");
    const int other = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (other < 0) return std::string("the other side did not open");
    close(other);
    SignalWatch signals;
    PosixKeyboard keyboard(signals, master);
    const KeyEvent event = keyboard.WaitKey();
    keyboard.Restore();
    if (event.kind != KeyEvent::Kind::kSignal || event.signal != SIGHUP || keyboard.PendingSignal() != SIGHUP) {
      return "event " + std::to_string(static_cast<int>(event.kind)) + ", signal " + std::to_string(event.signal);
    }
    return std::string();
  });
}

TEST(PosixKeyboard, SignalsThatEndARunAndASizeChangeEndTheWait) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    InOwnProcess([signal] {
      // Not ignored to begin with (a signal ignored at the start stays ignored); the input
      // ended, so that a signal not seen ends the wait as the end of the input.
      std::signal(signal, SIG_DFL);
      int input[2];
      if (pipe(input) != 0) return std::string("no pipe");
      close(input[1]);
      SignalWatch signals;
      PosixKeyboard keyboard(signals, input[0]);
      keyboard.Poll();
      raise(signal);
      const KeyEvent event = keyboard.WaitKey();
      keyboard.Restore();
      // Handed back: the signal's action is the default again.
      struct sigaction after {};
      sigaction(signal, nullptr, &after);
      if (event.kind != KeyEvent::Kind::kSignal || event.signal != signal || after.sa_handler != SIG_DFL) {
        return "signal " + std::to_string(signal) + ": event " + std::to_string(static_cast<int>(event.kind)) +
               ", signal " + std::to_string(event.signal);
      }
      return std::string();
    });
  }
  InOwnProcess([] {
    int input[2];
    if (pipe(input) != 0) return std::string("no pipe");
    SignalWatch signals;
    PosixKeyboard keyboard(signals, input[0]);
    keyboard.Poll();
    raise(SIGWINCH);
    // A key waits too: the new size comes first, then the key.
    if (write(input[1], "z", 1) != 1) return std::string("no write");
    close(input[1]);
    const KeyEvent resized = keyboard.WaitKey();
    const KeyEvent key = keyboard.WaitKey();
    if (resized.kind != KeyEvent::Kind::kResized || key.kind != KeyEvent::Kind::kKey || key.key != "z") {
      return "events " + std::to_string(static_cast<int>(resized.kind)) + ", " + std::to_string(static_cast<int>(key.kind));
    }
    return std::string();
  });
}

TEST(TerminalMode, KeyModeTurnsOutputFlowControlOffAndGivesItBack) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  struct termios found {};
  ASSERT_EQ(tcgetattr(terminal, &found), 0);
  for (const tcflag_t inputFlow : {tcflag_t{0}, tcflag_t{IXOFF}}) {
    struct termios shell = found;
    shell.c_iflag = (shell.c_iflag & ~static_cast<tcflag_t>(IXOFF)) | IXON | inputFlow;
    shell.c_lflag |= ICANON | ECHO;
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &shell), 0);
    {
      TerminalMode mode(terminal);
      mode.Enter();
      struct termios keys {};
      ASSERT_EQ(tcgetattr(terminal, &keys), 0);
      EXPECT_EQ(keys.c_iflag & IXON, 0u) << "Ctrl-S would stop the screen";
      EXPECT_EQ(keys.c_iflag & IXOFF, inputFlow) << "the input's flow control stays as found";
      EXPECT_EQ(keys.c_lflag & (ICANON | ECHO), 0u);
      EXPECT_EQ(mode.Restore(), 0);
    }
    struct termios back {};
    ASSERT_EQ(tcgetattr(terminal, &back), 0);
    EXPECT_EQ(back.c_iflag, shell.c_iflag);
    EXPECT_EQ(back.c_lflag, shell.c_lflag);
  }
  close(terminal);
  close(master);
}

// The sanitizers' own checks open pipes, and fail where descriptors run out.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

TEST(PosixKeyboard, NoPipeForTheSignalsIsAFailureNotASilence) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' checks need the descriptors this test takes away";
  InOwnProcess([] {
    int input[2];
    if (pipe(input) != 0) return std::string("no pipe");
    SignalWatch signals;
    PosixKeyboard keyboard(signals, input[0]);
    // Only one more descriptor may be opened: the pipe the signals wake the waits by needs two.
    const int next = dup(0);
    close(next);
    struct rlimit before {};
    const struct rlimit limit {static_cast<rlim_t>(next) + 1, static_cast<rlim_t>(next) + 1};
    if (getrlimit(RLIMIT_NOFILE, &before) != 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0) {
      return std::string("setrlimit failed");
    }
    const std::string failure = InputFailure([&] { keyboard.Poll(); });
    setrlimit(RLIMIT_NOFILE, &before);
    return failure == "67 " + SystemReason(EMFILE) ? std::string() : failure;
  });
}

}  // namespace
}  // namespace zymbles
