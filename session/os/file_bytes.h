#pragma once
#include <cstdint>
#include <string>

// What a file the program reads whole (a replay, a script) is called in its
// refusals, and how large it may be.
struct FileKind {
  const char* Noun;     // "a folder, not a replay file"
  const char* Largest;  // "larger than any recording (16 MiB)"
  uint64_t MaxBytes;
};

// The whole file, read only if it is a plain file no larger than the kind's
// limit: a FIFO or a device is refused, not waited on. On failure `error` is
// "PATH: what is wrong".
bool ReadFileBytes(const std::string& path, const FileKind& kind, std::string& bytes, std::string& error);
