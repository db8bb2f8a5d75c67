// For the source of a self-extracting stub program: reserves the marker area, a block
// of bytes near the start of the program file into which the builder writes the
// recognition text at a chosen offset (sfx_stub.h). The block is an ELF note, so the
// linker puts it beside the headers, within the first few hundred bytes of the file,
// and it spans past byte 7000.
#pragma once

#include <cstdint>

namespace common {

constexpr char kSfxAreaTag[16] = "DROVER-SFX-AREA";  // 15 letters and NUL
constexpr uint32_t kSfxAreaSize = 7680;               // bytes after the tag

struct SfxArea {
  uint32_t nameSize, descSize, type;  // ELF note header
  char name[16];                      // the tag
  unsigned char bytes[kSfxAreaSize];
};

}  // namespace common

// Put this once at namespace scope in the stub's source.
#define DROVER_SFX_AREA()                                                              \
  __attribute__((section(".note.drover.sfx"), used, aligned(4)))                        \
  const ::common::SfxArea drover_sfx_area = {16, ::common::kSfxAreaSize, 0x5346,         \
                                            "DROVER-SFX-AREA", {0}}
