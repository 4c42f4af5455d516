/*
 * Opens the file without blocking, checks its type and size on the open descriptor, then reads it
 * in a loop into the caller's string. Once the file is open, each return closes the descriptor,
 * and a failure's message starts with the path.
 */
#include "session/os/file_bytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "session/os/os.h"

bool ReadFileBytes(const std::string& path, const FileKind& kind, std::string& bytes, std::string& error) {
  const auto fail = [&](const std::string& what) {
    error = path + ": " + what;
    return false;
  };
  const auto unreadable = [] { return std::string("cannot be read (") + std::strerror(errno) + ")"; };
  // Not blocking: a FIFO is refused, not waited on.
  const int fd = OpenToRead(path);
  if (fd < 0) return fail(unreadable());
  struct stat info {};
  const bool statted = ::fstat(fd, &info) == 0;
  // The message is built before this runs, so close cannot change the errno it quotes.
  const auto done = [&](bool ok, const std::string& what) {
    ::close(fd);
    return ok || fail(what);
  };
  if (!statted) return done(false, unreadable());
  if (S_ISDIR(info.st_mode)) return done(false, std::string("a folder, not a ") + kind.Noun);
  if (!S_ISREG(info.st_mode)) return done(false, std::string("not a regular file, not a ") + kind.Noun);
  if (uint64_t(info.st_size) > kind.MaxBytes)
    return done(false, std::string("larger than any ") + kind.Largest + " (" + std::to_string(kind.MaxBytes >> 20) +
                           " MiB)");
  bytes.resize(size_t(info.st_size));
  size_t got = 0;
  // One read may return fewer bytes than asked, so the loop continues from `got`; bytes appended
  // after fstat are left out.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done(false, n < 0 ? unreadable() : std::string("cannot be read (it shrank while being read)"));
    got += size_t(n);
  }
  return done(true, "");
}
