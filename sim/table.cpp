// What happens when a table index is out of range, or another check fails: the program stops and
// says where.
#include "sim/table.h"

#include <cstdio>
#include <cstdlib>

namespace kurpo {

void TableIndexFault(const char* table, long index, long size) {
  std::fprintf(stderr, "kurpo: index %ld is outside the table %s (0 to %ld)\n", index, table,
               size - 1);
  std::abort();
}

void CheckFault(const char* what) {
  std::fprintf(stderr, "kurpo: failed check: %s\n", what);
  std::abort();
}

}  // namespace kurpo
