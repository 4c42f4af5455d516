#pragma once
#include <string>

// A file written whole beside the one it replaces and put in its place in one
// step, so the old one stays as it was until the new one is complete (and when
// the new one is never finished). A symbolic link is followed: its target is
// replaced and the link stays. The new file takes the old one's permissions.
// A target that is no regular file (a device, a FIFO) is written directly.
struct FileReplacement {
  std::string Target;     // the file that is replaced, links followed
  std::string Temporary;  // where it is written meanwhile; empty when written directly
  int Fd = -1;            // open for writing; the writer may hand it on (fdopen)
};

// Opens the file to write; false with the system's reason in `why`.
bool BeginReplacement(FileReplacement& r, const std::string& path, std::string& why);
// Puts the written file in place (the descriptor may still be open); false with the reason.
bool CommitReplacement(FileReplacement& r, std::string& why);
// Removes what was written, leaving the old file as it was; the descriptor is the caller's.
void AbandonReplacement(FileReplacement& r);
// Writes `text` to `path` that way; false with the system's reason in `why`.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& why);
// The system's reason for the last failure (errno), as a short phrase.
std::string SystemReason(int error);
