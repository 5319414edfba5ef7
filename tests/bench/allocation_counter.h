// Counts every heap allocation of the program: linking allocation_counter.cpp replaces the global
// operator new, so only programs of their own (a benchmark, the allocation test) may link it.
#pragma once

namespace kurpo::testing {

long AllocationCount();
// Only those of the calling thread.
long AllocationCountOnThisThread();

}  // namespace kurpo::testing
