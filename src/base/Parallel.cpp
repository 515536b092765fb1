/*
 * Hands out indices from a shared atomic counter to helper threads and to the calling thread. Each
 * item finished bumps `finished`, and the first exception is kept under a mutex and rethrown after
 * every thread is joined.
 */
#include "base/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace pagora {

void ForEachOnEveryCore(size_t count, const std::function<void(size_t)>& work,
                        const std::function<void(size_t)>& done) {
  std::atomic<size_t> next{0};
  std::atomic<size_t> finished{0};
  std::mutex mutex;
  std::exception_ptr failure;
  auto run = [&](size_t i) {
    try {
      work(i);
    } catch (...) {
      std::lock_guard lock(mutex);
      if (!failure) failure = std::current_exception();
      // Every thread's next fetch then returns count or more and ends its loop; items already
      // running still finish.
      next = count;  // no new items start
    }
    ++finished;
  };
  // One helper fewer than the cores, since the caller works too, but no more helpers than items.
  // With 8 cores and 3 items, that is 3 helpers; with 0 items, none.
  const size_t helpers =
      std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()) - 1, count);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < helpers; ++i) {
    threads.emplace_back([&] {
      for (size_t i = next++; i < count; i = next++) run(i);
    });
  }
  for (size_t i = next++; i < count; i = next++) {
    run(i);
    // The count includes items the helpers finished, so it can jump by more than one between
    // calls.
    if (done) done(finished.load());
  }
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
  if (done) done(count);
}

}  // namespace pagora
