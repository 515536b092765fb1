#pragma once

#include <cstddef>
#include <functional>

namespace pagora {

// Runs work(0) … work(count - 1) on every core, the calling thread among them; `done`
// hears how many have finished, on the calling thread only, between its own items and
// once at the end. An exception of `work` is thrown again here after all threads end.
void ForEachOnEveryCore(size_t count, const std::function<void(size_t)>& work,
                        const std::function<void(size_t)>& done = {});

}  // namespace pagora
