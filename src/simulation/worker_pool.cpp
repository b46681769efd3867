#include "simulation/worker_pool.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace ants {

namespace {

// A tick splits several short stretches of work one after another, each far shorter
// than the time a sleeping thread takes to wake. The workers therefore watch for
// the next stretch for a while before they sleep, and the caller watches for the
// end of one instead of sleeping on it.
constexpr auto kWatchBeforeSleeping = std::chrono::microseconds(500);

class WorkerPool {
 public:
  ~WorkerPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_.store(true);
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  void Run(int parts, PartWork& work) {
    if (parts <= 1) {
      work.Run(0);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (static_cast<int>(workers_.size()) < parts - 1) {
        workers_.emplace_back([this] { Serve(); });
      }
      work_ = &work;
      unfinished_.store(parts - 1);
      const uint64_t round = (ticket_.load() >> 32) + 1;
      ticket_.store(Ticket(round, parts, 1), std::memory_order_release);
      round_.store(round, std::memory_order_release);
    }
    wake_.notify_all();
    work.Run(0);
    // Take any part no worker has taken yet, then wait for the others.
    TakeParts(round_.load(), work);
    while (unfinished_.load(std::memory_order_acquire) != 0) std::this_thread::yield();
  }

 private:
  // The round, its number of parts and the next part to take, in one word, so that a
  // thread still holding an older round's work can never take a part of a newer one.
  static uint64_t Ticket(uint64_t round, int parts, int next) {
    return (round << 32) | (static_cast<uint64_t>(parts) << 16) | static_cast<uint64_t>(next);
  }

  void TakeParts(uint64_t round, PartWork& work) {
    uint64_t ticket = ticket_.load(std::memory_order_acquire);
    for (;;) {
      const int parts = static_cast<int>((ticket >> 16) & 0xFFFF);
      const int next = static_cast<int>(ticket & 0xFFFF);
      if ((ticket >> 32) != round || next >= parts) return;
      if (!ticket_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel)) continue;
      work.Run(next);
      unfinished_.fetch_sub(1, std::memory_order_acq_rel);
      ticket = ticket_.load(std::memory_order_acquire);
    }
  }

  void Serve() {
    uint64_t seen = 0;
    for (;;) {
      // Watch for a new round, then sleep on it.
      const auto until = std::chrono::steady_clock::now() + kWatchBeforeSleeping;
      while (round_.load(std::memory_order_acquire) == seen && !stopping_.load() &&
             std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
      }
      if (round_.load(std::memory_order_acquire) == seen) {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stopping_.load() || round_.load() != seen; });
      }
      if (stopping_.load()) return;
      PartWork* work = nullptr;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        seen = round_.load();
        work = work_;
      }
      if (work != nullptr) TakeParts(seen, *work);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::thread> workers_;
  PartWork* work_ = nullptr;  // under mutex_, with round_
  std::atomic<uint64_t> ticket_{0};
  std::atomic<int> unfinished_{0};
  std::atomic<uint64_t> round_{0};
  std::atomic<bool> stopping_{false};
};

WorkerPool& Pool() {
  static WorkerPool pool;
  return pool;
}

}  // namespace

void RunPartsOn(int parts, PartWork& work) {
  Pool().Run(std::clamp(parts, 1, kMostThreads), work);
}

int ProcessorsForThisProcess() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void LowerThisThreadsPriority(int steps) {
  // getpriority may return -1 as a value; errno tells a failure.
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, 0);
  if (errno != 0) return;
  setpriority(PRIO_PROCESS, 0, std::min(19, now + steps));
}

}  // namespace ants
