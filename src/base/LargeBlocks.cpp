#include "base/LargeBlocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace pagora {

void PrepareLargeBlock(void* data, size_t bytes) {
  constexpr size_t kLeastBytes = size_t(2) << 20;
  if (!data || bytes < kLeastBytes) return;
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  // Only the whole pages inside the block: the rest belongs to other allocations.
  const uintptr_t start = (uintptr_t(data) + page - 1) & ~(page - 1);
  const uintptr_t end = (uintptr_t(data) + bytes) & ~(page - 1);
  if (end <= start) return;
  void* first = reinterpret_cast<void*>(start);
  const size_t length = end - start;
  // Advice only: a kernel without it, or memory that cannot be so mapped, just goes
  // on faulting page by page.
  madvise(first, length, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  madvise(first, length, MADV_POPULATE_WRITE);
#endif
}

}  // namespace pagora
