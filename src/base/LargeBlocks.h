#pragma once

#include <cstddef>

namespace pagora {

// Prepares a large block of memory just reserved that is about to be filled (the bytes
// of a page file, its lines, its items): its pages are mapped in one step, in huge
// pages where the system allows, rather than one fault per 4 KB page as it is written.
// On a virtual machine a fault costs microseconds, and a page of 100,000 items takes
// tens of thousands of them. Blocks under a few megabytes are left alone.
void PrepareLargeBlock(void* data, size_t bytes);

}  // namespace pagora
