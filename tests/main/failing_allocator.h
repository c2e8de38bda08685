// An allocator that can be made to fail: the Nth allocation, or every one.
#pragma once

namespace zymbles::testing {

// The allocation that fails, counted from 1 since the count was last set to 0; 0 for none.
extern long failingAllocation;
extern long allocations;
extern bool failEveryAllocation;

}  // namespace zymbles::testing
