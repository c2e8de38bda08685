// poll() where it supports terminals; select() on macOS, whose poll() does not support devices.
#include "posix/wait_for_input.h"

#if defined(__APPLE__)
#include <sys/select.h>
#else
#include <poll.h>
#endif

namespace zymbles {

int WaitForInput(const int* fds, bool* readable, int count, int timeoutMs) {
  constexpr int kMostDescriptors = 4;
  if (count < 0 || count > kMostDescriptors) return -1;
#if defined(__APPLE__)
  fd_set set;
  FD_ZERO(&set);
  int highest = -1;
  for (int i = 0; i < count; ++i) {
    // A negative descriptor is left out, as poll() leaves it out.
    if (fds[i] < 0) continue;
    FD_SET(fds[i], &set);
    if (fds[i] > highest) highest = fds[i];
  }
  struct timeval limit {};
  limit.tv_sec = timeoutMs / 1000;
  limit.tv_usec = (timeoutMs % 1000) * 1000;
  const int ready = select(highest + 1, &set, nullptr, nullptr, timeoutMs < 0 ? nullptr : &limit);
  for (int i = 0; i < count; ++i) readable[i] = ready > 0 && fds[i] >= 0 && FD_ISSET(fds[i], &set);
#else
  struct pollfd requests[kMostDescriptors] = {};
  for (int i = 0; i < count; ++i) requests[i] = {fds[i], POLLIN, 0};
  const int ready = poll(requests, static_cast<nfds_t>(count), timeoutMs);
  for (int i = 0; i < count; ++i) readable[i] = ready > 0 && requests[i].revents != 0;
#endif
  return ready;
}

}  // namespace zymbles
