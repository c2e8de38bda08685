// The four services a run is given: files, console, keyboard and clock.
#pragma once

#include "services/clock.h"
#include "services/console.h"
#include "services/file_system.h"
#include "services/keyboard.h"

namespace zymbles {

struct Services {
  FileSystem& files;
  Console& console;
  Keyboard& keyboard;
  Clock& clock;
};

}  // namespace zymbles
