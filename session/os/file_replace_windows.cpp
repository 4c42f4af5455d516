#include "session/os/file_replace.h"

// windows.h first: the others build on it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "session/os/os_windows.h"

namespace {

bool Fail(std::string& why, int error) {
  errno = error;
  why = SystemReason(error);
  return false;
}

// The temporary may be renamed while it is still open for writing (a recording
// is put in place once its session starts): hence FILE_SHARE_DELETE.
int CreateNew(const std::string& path, DWORD& error) {
  const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return -1;
  }
  const int fd = _open_osfhandle(intptr_t(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    error = ERROR_TOO_MANY_OPEN_FILES;
    CloseHandle(h);
  }
  return fd;
}

}  // namespace

bool BeginReplacement(FileReplacement& r, const std::string& path, std::string& why) {
  r = FileReplacement{};
  r.Target = path;
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Fail(why, EISDIR);
  // A name of its own beside the target, so that the move stays on one volume.
  DWORD error = ERROR_FILE_EXISTS;
  for (int n = 0; r.Fd < 0 && n < 100 && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS); ++n) {
    r.Temporary = r.Target + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n) + ".new";
    r.Fd = CreateNew(r.Temporary, error);
  }
  if (r.Fd >= 0) return true;
  r.Temporary.clear();
  return Fail(why, ErrnoOf(error));
}

bool CommitReplacement(FileReplacement& r, std::string& why) {
  if (r.Temporary.empty()) return true;
  if (!MoveFileExW(Wide(r.Temporary).c_str(), Wide(r.Target).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    Fail(why, ErrnoOf(GetLastError()));
    AbandonReplacement(r);
    return false;
  }
  r.Temporary.clear();
  return true;
}

void AbandonReplacement(FileReplacement& r) {
  if (!r.Temporary.empty()) DeleteFileW(Wide(r.Temporary).c_str());
  r.Temporary.clear();
}
