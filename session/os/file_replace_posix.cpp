#include "session/os/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A symbolic link that leads nowhere yet, followed to the file it will name.
bool FollowDangling(std::string& path) {
  struct stat info {};
  for (int hops = 0; hops < 40; ++hops) {
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISLNK(info.st_mode)) return true;
    char link[4096];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
    if (n < 0) return false;
    link[n] = 0;
    path = link[0] == '/' ? std::string(link) : FolderOf(path) + link;
  }
  errno = ELOOP;
  return false;
}

// The file a path names, links followed: `exists` and `info` tell what is there.
bool Resolve(std::string& path, struct stat& info, bool& exists) {
  exists = ::stat(path.c_str(), &info) == 0;
  if (!exists) return errno == ENOENT && FollowDangling(path);
  // A device or a pipe (/dev/stdout) is written through the name as given.
  if (!S_ISREG(info.st_mode)) return true;
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return false;
  path = real;
  std::free(real);
  return true;
}

bool Fail(std::string& why) {
  why = SystemReason(errno);
  return false;
}

}  // namespace

bool BeginReplacement(FileReplacement& r, const std::string& path, std::string& why) {
  r = FileReplacement{};
  r.Target = path;
  struct stat info {};
  bool exists = false;
  if (!Resolve(r.Target, info, exists)) return Fail(why);
  if (exists && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) return errno = EISDIR, Fail(why);
    r.Fd = ::open(r.Target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return r.Fd >= 0 || Fail(why);
  }
  // A name of its own beside the target, so the rename stays on one file system.
  for (int n = 0; r.Fd < 0 && n < 100; ++n) {
    r.Temporary = r.Target + "." + std::to_string(::getpid()) + "-" + std::to_string(n) + ".new";
    r.Fd = ::open(r.Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (r.Fd < 0 && errno != EEXIST) break;
  }
  if (r.Fd < 0) {
    r.Temporary.clear();
    return Fail(why);
  }
  if (exists && ::fchmod(r.Fd, info.st_mode & 07777) != 0) {
    const int error = errno;
    ::close(r.Fd);
    AbandonReplacement(r);
    r.Fd = -1;
    errno = error;
    return Fail(why);
  }
  return true;
}

bool CommitReplacement(FileReplacement& r, std::string& why) {
  if (r.Temporary.empty()) return true;
  if (::rename(r.Temporary.c_str(), r.Target.c_str()) != 0) {
    Fail(why);
    AbandonReplacement(r);
    return false;
  }
  r.Temporary.clear();
  return true;
}

void AbandonReplacement(FileReplacement& r) {
  if (!r.Temporary.empty()) ::unlink(r.Temporary.c_str());
  r.Temporary.clear();
}
