// The replaced global operator new, in a file of its own so that no caller inlines it.
#include "main/failing_allocator.h"

#include <cstdlib>
#include <new>

namespace zymbles::testing {

long failingAllocation = 0;
long allocations = 0;
bool failEveryAllocation = false;

}  // namespace zymbles::testing

using namespace zymbles::testing;

void* operator new(std::size_t size) {
  if (failEveryAllocation || (failingAllocation != 0 && ++allocations == failingAllocation)) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
