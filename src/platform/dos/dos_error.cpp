/*
 * Translates a DOS error code into a run-time error number through one switch; the device faults
 * share a single critical number, and codes without a case pass through unchanged.
 */
#include "platform/dos/dos_error.h"

namespace dos {

int RuntimeErrorNumber(int dosError) {
  switch (dosError) {
    case kInvalidFunction: return 54;
    case kFileNotFound: return 53;
    case kPathNotFound: return 76;
    case kTooManyOpenFiles: return 67;
    case kAccessDenied: return 75;
    case kInvalidHandle: return 52;
    case kInvalidDrive: return 68;
    case kHandleDiskFull: return 61;
    case kWriteProtect:
    case kDriveNotReady:
    case kWriteFault:
    case kReadFault:
    case kGeneralFailure: return kCriticalErrorNumber;
    default: return dosError;
  }
}

}  // namespace dos
