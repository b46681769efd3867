#pragma once
// The upper halves of the processor's vector registers. Code built for wide vectors
// (the Qt libraries, glibc's string functions) can leave them in use; every
// instruction of the simulation's plain SSE2 code then waits on a merge with them,
// and a tick runs far slower than its work. The tick clears them when it starts and
// after each call it makes outside the simulation.

namespace ants {

// Marks the upper halves unused (vzeroupper) where the processor has them; a few
// cycles, and nothing on a processor without AVX.
void ClearUpperVectorState();

enum class UpperVectorState {
  Unknown,  // the processor cannot tell (no AVX, or no XGETBV with ECX = 1)
  Clean,
  InUse,
};

// Whether the upper halves are in use now. For checks only; it reads XINUSE, a few
// tens of cycles.
UpperVectorState CurrentUpperVectorState();

}  // namespace ants
