// Waiting for input on a few descriptors, terminals included, on every POSIX system.
#pragma once

namespace zymbles {

// Waits until one of fds can be read (or has hung up, or failed), at most timeoutMs
// milliseconds (-1: no limit). readable[i] tells each descriptor's state afterwards. Returns
// the number of those ready, 0 when the time ran out, -1 with errno set (EINTR after a signal).
int WaitForInput(const int* fds, bool* readable, int count, int timeoutMs);

}  // namespace zymbles
