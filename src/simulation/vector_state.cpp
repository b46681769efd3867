#include "simulation/vector_state.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define ANTS_X86 1
#endif

namespace ants {

#if defined(ANTS_X86)

namespace {

struct VectorFeatures {
  bool Avx = false;         // AVX, with the system saving the YMM state
  bool InUseQuery = false;  // XGETBV with ECX = 1 reports XINUSE
};

uint64_t ReadXcr(uint32_t index) {
  uint32_t low = 0;
  uint32_t high = 0;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(index));
  return (static_cast<uint64_t>(high) << 32) | low;
}

VectorFeatures Detect() {
  VectorFeatures features;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return features;
  if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return features;
  // XCR0 bits 1 and 2: the system saves the SSE and the upper YMM state.
  if ((ReadXcr(0) & 0x6) != 0x6) return features;
  features.Avx = true;
  if (__get_cpuid_count(0xD, 1, &a, &b, &c, &d)) features.InUseQuery = (a & (1u << 2)) != 0;
  return features;
}

const VectorFeatures& Features() {
  static const VectorFeatures features = Detect();
  return features;
}

__attribute__((target("avx"))) void ZeroUpper() {
  _mm256_zeroupper();
}

}  // namespace

void ClearUpperVectorState() {
  if (Features().Avx) ZeroUpper();
}

UpperVectorState CurrentUpperVectorState() {
  if (!Features().InUseQuery) return UpperVectorState::Unknown;
  // XINUSE bit 2: the upper halves of YMM0-15; bit 6: the upper halves of ZMM0-15.
  return (ReadXcr(1) & 0x44) != 0 ? UpperVectorState::InUse : UpperVectorState::Clean;
}

#else

void ClearUpperVectorState() {}

UpperVectorState CurrentUpperVectorState() {
  return UpperVectorState::Unknown;
}

#endif

}  // namespace ants
