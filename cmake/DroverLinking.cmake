# How the programs are linked. Every run of a program pays for loading and relocating
# what it links, and the archive browser starts command.com and an archiver for each
# member: the start of a process is a cost the user meets often.
include(CheckLinkerFlag)

# The compression libraries as archives: each shared library is an open, four maps and
# its relocations at every start, also in a run that never unpacks anything. Their
# licences (zlib, bzip2, xz, zstd) allow it. Libraries under the LGPL stay shared.
option(DROVER_STATIC_DEPS "Link the compression libraries statically where Debian ships archives" ON)

# drover_prefer_archive(CACHE_VAR libNAME.a): the library a find module or
# pkg_check_modules looks up under CACHE_VAR becomes its archive, when there is one.
function(drover_prefer_archive var archive)
  find_library(DROVER_ARCHIVE_${archive} NAMES ${archive})
  mark_as_advanced(DROVER_ARCHIVE_${archive})
  if(DROVER_ARCHIVE_${archive})
    set(${var} ${DROVER_ARCHIVE_${archive}} CACHE FILEPATH "" FORCE)
  endif()
endfunction()

if(DROVER_STATIC_DEPS AND NOT DROVER_FUZZ)
  drover_prefer_archive(ZLIB_LIBRARY_RELEASE libz.a)
  drover_prefer_archive(BZIP2_LIBRARY_RELEASE libbz2.a)
  drover_prefer_archive(LIBLZMA_LIBRARY_RELEASE liblzma.a)
  drover_prefer_archive(pkgcfg_lib_ZSTD_zstd libzstd.a)
endif()

# Fewer and smaller relocations, hash tables only of the kind the loader reads, and
# no shared library that nothing of it uses.
foreach(flag -Wl,-O1 -Wl,--as-needed -Wl,--hash-style=gnu -Wl,-z,pack-relative-relocs)
  string(MAKE_C_IDENTIFIER "DROVER_LD${flag}" have)
  check_linker_flag(CXX "${flag}" ${have})
  if(${have})
    add_link_options(${flag})
  endif()
endforeach()
