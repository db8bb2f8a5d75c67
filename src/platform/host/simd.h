// Which vector paths the byte loops may take: SSE2 where the compiler targets it, AVX2
// chosen at run time on x86-64. DROVER_NO_SIMD leaves the portable loops alone, as a
// machine without these instructions builds them (cmake -DDROVER_NO_SIMD=ON).
#pragma once

#if defined(__SSE2__) && !defined(DROVER_NO_SIMD)
#define DROVER_HAVE_SSE2 1
#endif
#if defined(__x86_64__) && !defined(DROVER_NO_SIMD)
#define DROVER_HAVE_AVX2_DISPATCH 1
#endif

#if defined(DROVER_HAVE_AVX2_DISPATCH)
#if __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#endif
namespace host {
// Whether the AVX2 paths may run. The C library has asked the processor already: its
// answer costs nothing, where asking again (the compiler's check, made at every start)
// is a dozen CPUID instructions, each a trip to the hypervisor on a virtual machine.
inline bool HasAvx2() {
#if defined(CPU_FEATURE_ACTIVE)
  return CPU_FEATURE_ACTIVE(AVX2);
#else
  return __builtin_cpu_supports("avx2");
#endif
}
}  // namespace host
#endif
