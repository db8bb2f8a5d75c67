// DOS error codes as the DOS services return them, and the run-time error numbers
// that the message table of the main program shows.
#pragma once

namespace dos {

enum Error : int {
  kOk = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInsufficientMemory = 8,
  kInvalidAccess = 12,
  kInvalidDrive = 15,
  kCurrentDirectory = 16,  // removing the current directory
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kWriteProtect = 19,
  kDriveNotReady = 21,
  kWriteFault = 29,
  kReadFault = 30,
  kGeneralFailure = 31,
  kSharingViolation = 32,
  kHandleDiskFull = 39,  // not a DOS 3 code; the layer uses it for ENOSPC
  kFileExists = 80,
};

// The critical-error answer: a device or drive that does not answer.
constexpr int kCriticalErrorNumber = 71;

// DOS error -> run-time error number: 1->54, 2->53, 3->76, 4->67, 5->75, 6->52,
// 15->68, critical errors (21, 29, 30, 31, write protect) -> 71, disk full -> 61,
// any other code unchanged.
int RuntimeErrorNumber(int dosError);

}  // namespace dos
