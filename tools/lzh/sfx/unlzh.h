// The decoders of the self-extracting stub: -lh4- to -lh7- (the same LZ77 + static
// Huffman blocks as lz_huffman.h) and -lh1- (adaptive Huffman codes). A second copy on
// purpose: lz_huffman.h, its bit reader (common/msb_bits.h) and liblhasa need the C++
// library, and with it the stub would pass 64 KiB, the part of a program in which
// readers look for the archive. Written against the C library alone, it stays small.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Receives decoded bytes in order; returns 0 to stop (a write failed).
typedef int (*UnlzhSink)(void* ctx, const uint8_t* data, size_t size);

enum { kUnlzhOk = 0, kUnlzhBroken = 1, kUnlzhSinkFailed = 2 };

// Decodes exactly `size` bytes from `in` (`inSize` bytes) with `np` position codes of
// `pbit` bits' count (-lh4-/-lh5-: 14, 4; -lh6-: 16, 5; -lh7-: 17, 5). A stream that
// runs out, names a bad table or points before the start is broken.
int Unlzh(const uint8_t* in, size_t inSize, uint64_t size, int np, int pbit, UnlzhSink sink,
          void* ctx);

// -lh1-: a 4 KB window first filled with spaces, adaptive codes for characters and
// lengths, fixed codes for the upper six position bits.
int Unlh1(const uint8_t* in, size_t inSize, uint64_t size, UnlzhSink sink, void* ctx);
