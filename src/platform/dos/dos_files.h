// DOS file services by handle, find-first/find-next, attributes, directories, free
// space, version and date. Every path is a DOS path (qualified by the layer). Every
// function returns a DOS error code (dos_error.h), 0 for success. DOS rules hold
// whatever the process's privileges: a read-only file is never opened for writing,
// deleted or renamed over (error 5).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

enum Attr : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};
// The search mask of the files a user works with: every file, hidden and system ones
// too, but no directories and no volume label (0x27).
constexpr uint8_t kAnyFileMask = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

enum OpenMode : int { kRead = 0, kWrite = 1, kReadWrite = 2 };
enum SeekFrom : int { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

// >= 5 for files this layer opens; 0, 1 and 2 are standard input, output and error
// (Close leaves them open); 3 (AUX) and 4 (PRN) are not pre-opened here.
using Handle = int;

// Opens a file or one of the devices NUL, CON, PRN, LPT1-LPT3 (printer ports go where
// DROVER_PRN / DROVER_LPTn say: a file to append to or "|command"; unset with no
// spooler: error 71 on open).
int Open(std::string_view path, OpenMode mode, Handle* h);
// Creates or truncates (attributes: only read-only is honoured). New names are
// created on the host in lower case.
int Create(std::string_view path, uint8_t attributes, Handle* h);
int Read(Handle h, void* buffer, uint32_t count, uint32_t* done);
// A write of 0 bytes truncates the file at the current position, as in DOS.
int Write(Handle h, const void* buffer, uint32_t count, uint32_t* done);
int Seek(Handle h, int64_t offset, SeekFrom from, int64_t* newPosition);
int Close(Handle h);
int FileSize(Handle h, int64_t* size);
// Whether the path still names the very file open on h (false once it was removed or
// replaced by another, as a log rotation does).
bool NamesOpenFile(Handle h, std::string_view path);
int CloseAll();  // every handle this process opened through the layer

int Delete(std::string_view path);
int Rename(std::string_view from, std::string_view to);  // no overwrite: error 5
// Puts `from` in the place of `to` in one step (`to` need not exist), so that a file
// being replaced is never missing; a read-only `to` is refused with error 5.
int ReplaceFile(std::string_view from, std::string_view to);
// `typedName`: the new folder's name as typed, its case kept (see KeepTypedName);
// `hostMade`, when given, receives the host path of the folder made.
int MakeDir(std::string_view path, std::string_view typedName = {}, std::string* hostMade = nullptr);
int RemoveDir(std::string_view path);
int GetAttributes(std::string_view path, uint8_t* attributes);
int SetAttributes(std::string_view path, uint8_t attributes);
// File time as DOS packs it (date: bits 9-15 year-1980, 5-8 month, 0-4 day; time:
// 11-15 hours, 5-10 minutes, 0-4 seconds/2).
int GetFileTime(std::string_view path, uint16_t* date, uint16_t* time);

// One find-first/find-next search. `name` is the 8.3 name (upper case, aliases for
// host names that are not 8.3); "." and ".." appear for sub-directories, as in DOS.
struct FindData {
  std::string name;
  uint8_t attributes = 0;
  uint32_t size = 0;      // DOS sizes are 32-bit; larger files report 0xFFFFFFFF
  int64_t size64 = 0;     // the real size
  uint16_t date = 0, time = 0;
  std::string hostName;   // the entry's own host name (for display and tests)
  // search state
  int searchId = -1;
};
// Attribute mask as DOS takes it: normal files always match; hidden, system and
// directory entries only when their bit is in the mask (0x27, 0x13, 0x16 ...).
// A pattern without wildcards names one entry, a long host name typed in full too.
int FindFirst(std::string_view pattern, uint8_t mask, FindData* out);  // 18 when none
int FindNext(FindData* data);                                          // 18 at the end
void FindClose(FindData* data);

// Free space in bytes on a drive (0 = current). Error 15 unmapped, 71 not answering.
int FreeSpace(char letter, uint64_t* bytes);
// 3.30 etc.: major in the high byte... the layer reports DOS 6.22.
int Version(int* major, int* minor);
// The running program's own path as a DOS path (the DOS form of the host executable,
// "C:\\...\\DROVER" or its alias); empty when it lies outside every drive.
std::string ProgramPath();
void GetDate(int* year, int* month, int* day, int* weekday);
void GetTime(int* hour, int* minute, int* second, int* hundredths);

}  // namespace dos
