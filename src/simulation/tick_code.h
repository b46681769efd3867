#pragma once
// The ant loop is most of the tick, and it gains from the newer instructions (a
// floor or a rounding in one instruction, wider moves): on a Xeon with AVX2 the
// 32,767-ant tick took about 0.5 ms less (7.2 -> 6.7 ms simulated, one core). So
// its sources are compiled twice, once for any x86-64 processor and once for
// processors with AVX2 (no fused multiply-add, no fast maths: both give the same
// results to the bit), and the tick picks one build by processor.
//
// Each build's functions sit in their own inline namespace: the two never share a
// symbol, so the linker cannot hand the baseline's caller an AVX2 copy. Types stay
// outside, in `ants`, and are shared.

#if defined(ANTS_TICK_CODE_AVX2)
#define ANTS_TICK_CODE avx2
#else
#define ANTS_TICK_CODE baseline
#endif

namespace ants {

// Whether the tick runs the AVX2 build: where the processor and the system support
// it, unless the baseline was forced (ForceBaselineTickCode, or VELLORAN_BASELINE_TICK
// set to 1 in the environment, for comparing the two).
bool AvxTickCodeChosen();

// For tests and benchmarks: run the baseline build whatever the processor.
void ForceBaselineTickCode(bool force);

}  // namespace ants
