#pragma once
// Work split into parts that run on several threads at once, for the parts of the
// tick whose results do not depend on the order the work is done in. The caller's
// thread runs the first part and the workers, kept for the whole process, the others; the
// call returns when every part is done. Nothing here allocates once the workers
// exist.

#include <algorithm>

namespace ants {

// The most threads a tick uses, the caller's included.
inline constexpr int kMostThreads = 16;

// The processors this process may run on, at least 1: fewer than the machine has
// when it is pinned (taskset, a container's share of the machine).
int ProcessorsForThisProcess();

// Lowers the calling thread's scheduling priority by `steps` nice levels (Linux keeps
// one per thread). Threads that draw beside the window's thread then give way to it
// where they share a processor: the window serves its input and its part of the
// tick first, and the drawing takes the time left. Nothing where it is refused.
void LowerThisThreadsPriority(int steps);

class PartWork {
 public:
  virtual void Run(int part) = 0;

 protected:
  ~PartWork() = default;
};

// Runs work.Run(p) for every p in 0..parts-1 (parts is clamped to 1..kMostThreads).
void RunPartsOn(int parts, PartWork& work);

// The same for any callable taking the part number.
template <class Work>
void RunParts(int parts, Work&& work) {
  struct Adapter final : PartWork {
    explicit Adapter(Work& w) : work(w) {}
    void Run(int part) override { work(part); }
    Work& work;
  };
  Adapter adapter(work);
  RunPartsOn(parts, adapter);
}

// The half-open range [begin, end) of part `part` of `count` items in `parts` parts.
struct PartRange {
  int Begin = 0;
  int End = 0;
};
inline PartRange RangeOfPart(int count, int parts, int part) {
  const long long total = std::max(count, 0);
  return {static_cast<int>(total * part / parts), static_cast<int>(total * (part + 1) / parts)};
}

}  // namespace ants
