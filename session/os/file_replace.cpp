/*
 * Writes the text to the descriptor from BeginReplacement and commits it, or abandons it when a
 * write or the close fails.
 */
#include "session/os/file_replace.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string SystemReason(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

bool ReplaceFile(const std::string& path, const std::string& text, std::string& why) {
  FileReplacement r;
  if (!BeginReplacement(r, path, why)) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(r.Fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  if (done < text.size() || ::close(r.Fd) != 0) {
    // Kept because the cleanup calls may overwrite errno; the descriptor is still open only after
    // an incomplete write.
    const int error = errno;
    if (done < text.size()) ::close(r.Fd);
    AbandonReplacement(r);
    errno = error;
    why = SystemReason(error);
    return false;
  }
  return CommitReplacement(r, why);
}
