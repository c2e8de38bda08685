// The four services a run is given: files, console, keyboard and clock.
#pragma once

#include "services/clock.h"
#include "services/console.h"
#include "services/file_system.h"
#include "services/keyboard.h"

namespace zymbles {

// Made once per process by the platform's SystemServices, which owns the four and the process's
// signal watch; the platform-free code gets only these references, on the main thread.
struct Services {
  FileSystem& files;
  Console& console;
  Keyboard& keyboard;
  Clock& clock;
};

}  // namespace zymbles
