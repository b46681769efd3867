// libFuzzer entry: every input is a stream of user actions. A broken invariant or
// a changed world after a refusal aborts with the trail of actions that led there.

#include <cstdio>
#include <cstdlib>

#include "fuzz/action_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ants::fuzz::StreamReport report = ants::fuzz::RunActionStream(data, size);
  if (!report.Failure.empty()) {
    std::fprintf(stderr, "%s\n", ants::fuzz::Describe(report).c_str());
    std::abort();
  }
  return 0;
}
