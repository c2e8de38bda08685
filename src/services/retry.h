// The one retry of the rules: a call that a signal broke off before it did anything is made again.
#pragma once

namespace zymbles {

// Makes call() until interrupted(result) is false, and returns that result. Only an
// interruption (EINTR, as a platform sorts its codes) is retried; every other outcome is the
// caller's to judge.
template <typename Call, typename Interrupted>
auto MadeAgainWhileInterrupted(Call call, Interrupted interrupted) {
  for (;;) {
    auto result = call();
    if (!interrupted(result)) return result;
  }
}

}  // namespace zymbles
