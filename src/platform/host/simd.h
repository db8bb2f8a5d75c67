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
