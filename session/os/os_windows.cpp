/*
 * Sets up the process and answers questions about files, folders and process age through the
 * Windows API. Strings are UTF-8 in the program and UTF-16 at the system's wide calls: Wide
 * converts on the way in, Utf8 on the way out.
 */
#include "session/os/os.h"
#include "session/os/os_windows.h"

// windows.h first: the others build on it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>

std::wstring Wide(const std::string& utf8) {
  // The first call only measures. The length is passed explicitly, so n counts no terminator, and
  // an empty string gives 0 and an empty result.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

int ErrnoOf(unsigned long systemError) {
  switch (systemError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_DIRECTORY:
      return EISDIR;
    default:
      return EIO;
  }
}

namespace {

std::string Utf8(const wchar_t* wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // With -1 as the length the count includes the terminator: "abc" gives 4, so out gets 3. A count
  // of 1 is an empty string, 0 a failed conversion.
  if (n <= 1) return "";
  std::string out(size_t(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  return out;
}

std::string KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::string out;
  if (SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK) out = Utf8(path);
  // Needed whether or not the call succeeded; a null pointer is accepted.
  CoTaskMemFree(path);
  return out;
}

// A program built for the console gets a new console window when started from
// Explorer: it is closed again unless a console (a shell) started it.
void KeepConsoleOnlyFromOne() {
  DWORD processes[2];
  // The call returns how many processes share the console, even when they exceed the array; 1
  // means this process is alone on it.
  if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

}  // namespace

void PrepareProcess() {
  KeepConsoleOnlyFromOne();
  SetConsoleOutputCP(CP_UTF8);
  timeBeginPeriod(1);
}

int OpenToRead(const std::string& path) { return _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY); }

std::string HomeFolder() { return KnownFolder(FOLDERID_Profile); }
std::string KnownPicturesFolder() { return KnownFolder(FOLDERID_Pictures); }
std::string KnownSettingsFolder() { return KnownFolder(FOLDERID_RoamingAppData); }

bool MillisecondsSinceStart(double& ms) {
  FILETIME created, exited, kernel, user, now;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return false;
  GetSystemTimeAsFileTime(&now);
  const auto hundredNs = [](FILETIME t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  // FILETIME counts units of 100 ns, so 10,000 make a millisecond: a difference of 25,000,000 is
  // 2,500 ms.
  ms = double(hundredNs(now) - hundredNs(created)) / 1e4;
  return true;
}
