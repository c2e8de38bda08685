// What a run came to: the exit status it ends with, or the signal that ended it.
#pragma once

namespace zymbles {

// The exit status of every run and command that failed, whatever the failure.
constexpr int kFailureStatus = 1;
// The exit status of a command line that is refused before anything is opened.
constexpr int kUsageStatus = 2;

// A shell reports a program that a signal ended with this plus the signal's number; a platform
// exits with that status when it cannot end the process by the signal itself.
constexpr int kSignalStatusBase = 128;

// Made by the program's Main; only the platform's main turns it into the process's end: an
// exit with the status, or, for a signal, the signal raised again once the terminal is given back.
struct RunOutcome {
  int status = 0;  // the exit status, when no signal ended the run
  int signal = 0;  // the number of the signal that ended the run, else 0

  static constexpr RunOutcome Exited(int exitStatus) { return {exitStatus, 0}; }
  static constexpr RunOutcome Signalled(int signalNumber) { return {0, signalNumber}; }
  constexpr bool EndedBySignal() const { return signal != 0; }
  // Ended with a failure's status (not by a signal).
  constexpr bool Failed() const { return status != 0; }
  bool operator==(const RunOutcome&) const = default;
};

}  // namespace zymbles
