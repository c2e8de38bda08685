// A preloaded allocator for the tests: from the Nth allocating call of main on (N in
// ZYMBLES_FAIL_MALLOC_AT) every one returns NULL with errno ENOMEM; before that, and with the
// variable unset, the C library's own serves. The first failure creates the file that
// ZYMBLES_FAIL_MALLOC_REACHED names, so a test knows the run came that far.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

using MallocFunction = void* (*)(std::size_t);
using CallocFunction = void* (*)(std::size_t, std::size_t);
using ReallocFunction = void* (*)(void*, std::size_t);
using FreeFunction = void (*)(void*);
using PosixMemalignFunction = int (*)(void**, std::size_t, std::size_t);
using AlignedAllocFunction = void* (*)(std::size_t, std::size_t);

MallocFunction realMalloc = nullptr;
CallocFunction realCalloc = nullptr;
ReallocFunction realRealloc = nullptr;
FreeFunction realFree = nullptr;
PosixMemalignFunction realPosixMemalign = nullptr;
AlignedAllocFunction realAlignedAlloc = nullptr;

long failAt = 0;  // 0: never
bool counting = false;
long calls = 0;
const char* reachedFile = nullptr;
bool reachedTold = false;

// dlsym may allocate (calloc) while the real functions are being found: it is served from here.
alignas(std::max_align_t) char bootstrap[8192];
std::size_t bootstrapUsed = 0;
bool resolving = false;

bool FromBootstrap(const void* block) {
  const char* at = static_cast<const char*>(block);
  return at >= bootstrap && at < bootstrap + sizeof bootstrap;
}

void* BootstrapBlock(std::size_t size) {
  const std::size_t rounded = (size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
  if (rounded > sizeof bootstrap - bootstrapUsed) return nullptr;
  void* block = bootstrap + bootstrapUsed;
  bootstrapUsed += rounded;
  return block;  // zeroed: the buffer is static and never handed out twice
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void Resolve() {
  if (realMalloc != nullptr || resolving) return;
  resolving = true;
  realCalloc = Next<CallocFunction>("calloc");
  realRealloc = Next<ReallocFunction>("realloc");
  realFree = Next<FreeFunction>("free");
  realPosixMemalign = Next<PosixMemalignFunction>("posix_memalign");
  realAlignedAlloc = Next<AlignedAllocFunction>("aligned_alloc");
  realMalloc = Next<MallocFunction>("malloc");
  resolving = false;
}

// Counts one allocating call; true when it is to fail (errno is then ENOMEM).
bool Fails() {
  if (!counting || failAt == 0 || ++calls < failAt) return false;
  if (!reachedTold && reachedFile != nullptr) {
    reachedTold = true;
    const int fd = open(reachedFile, O_WRONLY | O_CREAT, 0600);
    if (fd >= 0) close(fd);
  }
  errno = ENOMEM;
  return true;
}

// Allocations before main are not counted: the first is the C++ run-time's emergency pool
// for exceptions, and without it no exception at all can be thrown once memory is gone.
using MainFunction = int (*)(int, char**, char**);
MainFunction programMain = nullptr;

int CountingMain(int argc, char** argv, char** environment) {
  if (const char* text = std::getenv("ZYMBLES_FAIL_MALLOC_AT")) failAt = std::strtol(text, nullptr, 10);
  reachedFile = std::getenv("ZYMBLES_FAIL_MALLOC_REACHED");
  counting = true;
  return programMain(argc, argv, environment);
}

}  // namespace

extern "C" {

using StartMainFunction = int (*)(MainFunction, int, char**, void (*)(), void (*)(), void (*)(), void*);

int __libc_start_main(MainFunction entry, int argc, char** argv, void (*init)(), void (*fini)(), void (*rtldFini)(),
                      void* stackEnd) {
  programMain = entry;
  const auto start = Next<StartMainFunction>("__libc_start_main");
  return start(CountingMain, argc, argv, init, fini, rtldFini, stackEnd);
}

void* malloc(std::size_t size) noexcept {
  Resolve();
  if (realMalloc == nullptr) return BootstrapBlock(size);
  return Fails() ? nullptr : realMalloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  Resolve();
  if (realCalloc == nullptr) return size != 0 && count > static_cast<std::size_t>(-1) / size ? nullptr : BootstrapBlock(count * size);
  return Fails() ? nullptr : realCalloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
  Resolve();
  if (FromBootstrap(block) || realRealloc == nullptr) {
    void* moved = malloc(size);
    if (moved != nullptr && block != nullptr) {
      const std::size_t left = static_cast<std::size_t>(bootstrap + sizeof bootstrap - static_cast<char*>(block));
      std::memmove(moved, block, size < left ? size : left);
    }
    return moved;
  }
  // A block given back (size 0) is a free, not an allocation.
  if (block != nullptr && size == 0) return realRealloc(block, size);
  return Fails() ? nullptr : realRealloc(block, size);
}

void free(void* block) noexcept {
  if (block == nullptr || FromBootstrap(block)) return;
  Resolve();
  if (realFree != nullptr) realFree(block);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
  Resolve();
  if (Fails()) return ENOMEM;
  return realPosixMemalign(block, alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  Resolve();
  return Fails() ? nullptr : realAlignedAlloc(alignment, size);
}

}  // extern "C"
