// Host file-system access for the DOS layer: the only place that calls POSIX for
// files and directories. Results are errno values (0 = success) so the DOS layer can
// map them; no POSIX types cross this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct FileInfo {
  bool isDir = false;
  bool isRegular = false;   // not a folder, pipe, socket or device
  bool ownerWrite = false;  // the DOS read-only attribute is its absence
  uint64_t device = 0, inode = 0;
  int64_t size = 0;
  int64_t mtimeSec = 0;
  int32_t mtimeNsec = 0;
  uint32_t mode = 0;  // permission bits
};

int Stat(const std::string& path, FileInfo* out);  // follows symbolic links
bool Exists(const std::string& path);              // anything there, even a dangling link
// The same, and *realDir says whether it is a directory itself (not a link to one).
bool Exists(const std::string& path, bool* realDir);
// Names of a directory in the order the host returns them, "." and ".." left out.
int ListDir(const std::string& path, std::vector<std::string>* names);
bool CanListDir(const std::string& path);
// A directory this process may list and enter (cheaper than opening it).
bool IsUsableDir(const std::string& path);
// A directory held open so that its entries can be looked at without walking the
// whole path each time (long searches).
int OpenDir(const std::string& path, int* dirFd);
int StatAt(int dirFd, const std::string& name, FileInfo* out);  // follows links

enum class OpenKind { kRead, kWrite, kReadWrite, kCreate, kAppend };
// Every kind but kAppend opens regular files only (EACCES otherwise): a named pipe
// among the files must not stall the program when something opens it.
int OpenFile(const std::string& path, OpenKind kind, uint32_t createMode, int* fd);
int ReadFd(int fd, void* buffer, uint32_t count, uint32_t* done);
// Writes all of it unless the host refuses; a closed pipe gives EPIPE, not a signal.
int WriteFd(int fd, const void* buffer, uint32_t count, uint32_t* done);
int SeekFd(int fd, int64_t offset, int whence, int64_t* pos);  // whence 0/1/2
int TruncateFd(int fd, int64_t length);
int StatFd(int fd, FileInfo* out);
int CloseFd(int fd);

int Unlink(const std::string& path);
// Refuses to replace an existing target (EEXIST), atomically where the host can.
int RenameNoReplace(const std::string& from, const std::string& to);
int RenameReplace(const std::string& from, const std::string& to);  // atomic over `to`
int MakeDir(const std::string& path);
int RemoveDir(const std::string& path);
int SetMode(const std::string& path, uint32_t mode);
int ChangeDir(const std::string& path);
std::string WorkingDir();
int FreeBytes(const std::string& path, uint64_t* bytes);
std::string ExecutablePath();

// Time now, as wall clock seconds and nanoseconds (coarse: the clock the host stamps
// files with).
void CoarseNow(int64_t* sec, int32_t* nsec);

// "/a/./b/../c" -> "/a/c"; relative paths are taken from the working directory.
std::string NormalizePath(const std::string& path);
// The resolved path when it exists, else the normalized one.
std::string RealPath(const std::string& path);
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace host
