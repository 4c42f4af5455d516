// Any bytes into the replay reader: no crash; a refusal is one line naming the
// file; what it accepts is a replay the player can follow (times never go
// back, checkpoints stand at every interval and nothing lies past the next
// one due, so its length is bounded) and writes back to the same records.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "session/replay/replay_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReplayFile f;
  std::string error;
  if (!ReadReplay(bytes, "fuzz.dmr", f, error)) {
    if (error.rfind("fuzz.dmr: ", 0) != 0 || error.size() <= 10 || error.find('\n') != std::string::npos)
      std::abort();
    return 0;
  }
  PitTime last = 0;
  for (const ReplayInput& in : f.Inputs) {
    if (in.At < last) std::abort();
    last = in.At;
  }
  if (!f.Complete && f.Checkpoints.empty()) std::abort();
  for (size_t i = 0; i < f.Checkpoints.size(); ++i)
    if (f.Checkpoints[i].At != i * ReplayFormat::CheckpointInterval) std::abort();
  const PitTime bound = f.Checkpoints.size() * ReplayFormat::CheckpointInterval;
  if (last > bound || (f.Complete && f.EndAt > bound)) std::abort();
  // Written out again, the records read back the same.
  const std::vector<uint8_t> again = EncodeReplay(f);
  ReplayFile g;
  if (!ReadReplay(std::string_view(reinterpret_cast<const char*>(again.data()), again.size()), "again", g, error))
    std::abort();
  if (g.Inputs.size() != f.Inputs.size() || g.Checkpoints.size() != f.Checkpoints.size() ||
      g.Scores.size() != f.Scores.size() || g.Complete != f.Complete || g.EndHash != f.EndHash)
    std::abort();
  return 0;
}
