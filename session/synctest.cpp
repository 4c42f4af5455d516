/*
 * Checks that play is repeatable by running stretches of frames twice. On the first run frame
 * hashes go into a ring of records, key bytes into a log, and the state is saved at frames that
 * will be gone back to. Waited drives this: it restores such a state and compares hashes until
 * play is back where it left, while NextTime and ApplyDue feed the log in place of the live
 * inputs. During that time keys, phases and moments are kept from the watchers.
 */
#include "session/synctest.h"

#include <algorithm>
#include <cstring>

#include "session/fingerprint.h"
#include "game/state/program.h"

namespace {

// The whole state's fingerprint and the clock: a re-run frame must match both.
uint64_t FrameHash(const HostRunner& runner) {
  return StateFingerprint(*runner.Game, runner.Game->ActiveRound) ^ (runner.Clock * 0x9E3779B97F4A7C15ull);
}

// Enough for every key of a few seconds of frames, and the menu between matches.
size_t LogCapacity(int frames) { return 4096 + 64 * size_t(frames); }

// Guards the hashing and saving, which need a game with an active round, stopped at its frame
// wait.
bool AtFrame(const HostRunner& runner, const Pc& pc) {
  const Program* g = runner.Game;
  return g != nullptr && g->AtFrameWait && g->ActiveRound != nullptr && !pc.ExitRunning;
}

// Frames gone back to are those N before a frame that goes back.
bool IsTarget(const SyncTest& t, uint32_t frame) { return (frame + uint32_t(t.Frames)) % uint32_t(t.Every) == 0; }
// With Frames 10 and Every 4 there are 3 slots: frames 2, 6 and 10 take slots 0, 1 and 2. Frame 12
// goes back to 2 before frame 14 takes slot 0 again.
size_t SlotOf(const SyncTest& t, uint32_t frame) {
  return ((frame + uint32_t(t.Frames)) / uint32_t(t.Every)) % t.States.size();
}

bool Differs(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) != 0; }
bool KeysDiffer(const KeyboardState& a, const KeyboardState& b) {
  for (int i = 0; i < 128; ++i)
    if (a.KeyDown[i] != b.KeyDown[i]) return true;
  return false;
}

// The parts of the state now that are not as `first` had them.
std::string DifferingParts(const SavedState& first, const SavedState& now) {
  std::string parts;
  const auto note = [&](bool differs, const char* name) {
    if (!differs) return;
    if (!parts.empty()) parts += ", ";
    parts += name;
  };
  const ProgramState& a = first.Game.State;
  const ProgramState& b = now.Game.State;
  const uint8_t* ma = first.Machine.Memory.get();
  const uint8_t* mb = now.Machine.Memory.get();
  const PcState& pa = first.Machine.State;
  const PcState& pb = now.Machine.State;
  // The larger heap end is used, so memory that only one of the runs has allocated is compared
  // too.
  const uint32_t heapEnd = std::max(pa.Heap.Next, pb.Heap.Next);
  note(first.Clock != now.Clock, "the clock");
  note(a.Rng.State != b.Rng.State, "the random source");
  note(first.Game.HasRound != now.Game.HasRound || Differs(&first.Game.Round, &now.Game.Round, sizeof(RoundState)),
       "the round state");
  note(Differs(&a.Match, &b.Match, sizeof a.Match), "the match record");
  note(KeysDiffer(a.Keyboard, b.Keyboard), "the held keys");
  note(Differs(ma + Address::HeapStart, mb + Address::HeapStart, heapEnd - Address::HeapStart), "the world map");
  note(Differs(ma + 0xB0000, mb + 0xB0000, 0x10000), "the screen memory");
  note(Differs(ma, mb, Address::HeapStart), "the low memory");
  note(Differs(&pa.Video, &pb.Video, sizeof(VideoAdapter)), "the video registers");
  note(pa.Speaker.CurrentMilliHz != pb.Speaker.CurrentMilliHz, "the speaker");
  return parts.empty() ? "a part the hash covers that no copy shows" : parts;
}

void Fail(SyncTest& t, HostRunner& runner, Pc& pc, uint32_t frame) {
  std::string parts = "no state of its first run to compare";
  const size_t slot = SlotOf(t, frame);
  // Only target frames have a saved state, and a slot is shared by many frames, so the frame
  // number must match as well. For other frames the message can name no parts.
  if (IsTarget(t, frame) && t.States[slot]->Held && t.StateFrame[slot] == frame) {
    SavePc(pc, t.Scratch->Machine);
    SaveProgram(*runner.Game, t.Scratch->Game);
    t.Scratch->Clock = runner.Clock;
    parts = DifferingParts(*t.States[slot], *t.Scratch);
  }
  t.Failure = "synctest: tick " + std::to_string(runner.Clock / PitUnitsPerTick) + " (frame " +
              std::to_string(frame) + ") played again after going back " + std::to_string(t.Frames) +
              " frames differs from its first run in: " + parts;
  // Ending the rerun here, with Failure set, keeps Waited from checking or going back again while
  // the program quits.
  t.Rerunning = false;
  pc.QuitRequested = true;
}

// A frame played again: its hash against the first run's.
void CheckRerun(SyncTest& t, HostRunner& runner, Pc& pc, uint32_t frame) {
  ++t.RerunFrames;
  const SyncTest::FrameRecord& first = t.Records[frame % t.Records.size()];
  // The frame number is checked because the ring reuses places: a record left by another frame
  // must not pass for this one.
  if (!first.Held || first.Frame != frame || FrameHash(runner) != first.Hash)
    return Fail(t, runner, pc, frame);
  if (frame == t.RerunUntil) t.Rerunning = false;
}

void NoteFirstRun(SyncTest& t, HostRunner& runner, Pc& pc, uint32_t frame) {
  // The log count is kept as the index of the first key byte after this frame, where feeding
  // starts if play returns here.
  t.Records[frame % t.Records.size()] = {frame, FrameHash(runner), t.Log.Logged, true};
  if (!IsTarget(t, frame)) return;
  const size_t slot = SlotOf(t, frame);
  // A state that could not be saved is marked as not held, so GoBack passes over it and play
  // simply goes on.
  if (SaveState(runner, pc, *t.States[slot])) t.StateFrame[slot] = frame;
  else t.States[slot]->Held = false;
}

// Back to the frame N before this one, when its state and every key byte since are held.
bool GoBack(SyncTest& t, HostRunner& runner, Pc& pc, uint32_t frame) {
  if (frame % uint32_t(t.Every) != 0) return false;
  // Early on this wraps below zero, as frame 4 less 10 does; no record carries that number, so the
  // check below turns it down.
  const uint32_t target = frame - uint32_t(t.Frames);
  const size_t slot = SlotOf(t, target);
  const SyncTest::FrameRecord& record = t.Records[target % t.Records.size()];
  if (!t.States[slot]->Held || t.StateFrame[slot] != target || !record.Held || record.Frame != target) return false;
  // More bytes since the target than the log holds means the earliest are gone, and the frames
  // could not be fed the same keys.
  if (t.Log.Logged - record.LogAt > t.Log.Capacity()) return false;
  if (!RestoreState(runner, pc, *t.States[slot])) return false;
  // The test's own fields change only after the restore has worked, so a refusal leaves the first
  // run undisturbed.
  t.Replayed = record.LogAt;
  t.Rerunning = true;
  t.RerunUntil = frame;
  // The restored frame counts as already seen, so checking begins with the one after it.
  t.LastFrame = target;
  ++t.Rollbacks;
  return true;
}

}  // namespace

SyncTest::SyncTest(int frames, int every)
    : Frames(frames), Every(std::max(every, 1)), Log(LogCapacity(frames)) {
  // One state for each target that can be waiting for its return: 10 / 4 + 1 = 3. The records need
  // Frames + 1 places, as both the target and the frame that goes back are looked up.
  const size_t states = size_t(Frames / Every) + 1;
  for (size_t i = 0; i < states; ++i) States.push_back(std::make_unique<SavedState>());
  StateFrame.assign(states, 0);
  Records.resize(size_t(Frames) + 1);
  Scratch = std::make_unique<SavedState>();
}

PitTime SyncTest::NextTime() const {
  // Once the log is used up nothing is due, even if live inputs are waiting; they are taken up
  // after the rerun.
  if (Rerunning) return Replayed < Log.Logged ? Log[Replayed].At : PitNever;
  return NextTimeOf(Taken.Inputs);
}

void SyncTest::ApplyDue(HostRunner& runner, Pc& pc, PitTime now) {
  if (!Rerunning) return ApplyDueOf(Taken.Inputs, runner, pc, now);
  while (Replayed < Log.Logged && Log[Replayed].At <= now) EnqueueScanByte(pc.Keyboard, Log[Replayed++].Byte);
}

void SyncTest::ApplyBeforeStart(HostRunner& runner, Pc& pc) { ApplyBeforeStartOf(Taken.Inputs, runner, pc); }

void SyncTest::Waited(HostRunner& runner, Pc& pc) {
  const bool frameWait = AtFrame(runner, pc);
  const uint32_t frame = frameWait ? runner.Game->Frames : 0;
  // Several waits can fall in one frame, and only the first counts. SeenFrame lets the very first
  // frame count whatever its number.
  const bool newFrame = frameWait && (!SeenFrame || frame != LastFrame);
  if (newFrame) {
    SeenFrame = true;
    LastFrame = frame;
  }
  if (Rerunning) {
    if (!newFrame) return;
    CheckRerun(*this, runner, pc, frame);
    // Played again up to where it went back from: the first run goes on from here.
    if (Rerunning || !Failure.empty()) return;
  } else if (newFrame && Failure.empty() && !pc.QuitRequested) {
    // Noted before going back, since the rerun ends by comparing this same frame with its record.
    NoteFirstRun(*this, runner, pc, frame);
    // The watchers are not told of this wait yet; they hear of it when the rerun has come back to
    // this frame and matched.
    if (GoBack(*this, runner, pc, frame)) return;
  }
  for (SessionWatcher* w : Taken.Watchers) w->Waited(runner, pc);
}

void SyncTest::KeyByte(HostRunner& runner, uint8_t byte) {
  // A byte fed from the log is already in it and was already passed to the watchers.
  if (Rerunning) return;
  Log.Add(runner.Clock, byte);
  for (SessionWatcher* w : Taken.Watchers) w->KeyByte(runner, byte);
}

// Passed on during a rerun too, unlike keys and phases, and so is Ended.
void SyncTest::QuitAt(HostRunner& runner) {
  for (SessionWatcher* w : Taken.Watchers) w->QuitAt(runner);
}

void SyncTest::PhaseChanged(HostRunner& runner, ProgramPhase from, ProgramPhase to) {
  if (Rerunning) return;
  for (SessionWatcher* w : Taken.Watchers) w->PhaseChanged(runner, from, to);
}

// Frames played again never pass where the first run has been, so no moment is due in them.
PitTime SyncTest::NextMoment() const { return Rerunning ? PitNever : NextMomentOf(Taken.Watchers); }

void SyncTest::Moment(HostRunner& runner, Pc& pc) {
  if (!Rerunning) TakeMomentsOf(Taken.Watchers, runner, pc);
}

void SyncTest::Ended(HostRunner& runner, const Pc& pc, int status) {
  for (SessionWatcher* w : Taken.Watchers) w->Ended(runner, pc, status);
}

// A difference replaces the program's own exit status; otherwise that status is passed through. A
// run too short to go back also counts as a success, with 0 times and 0 frames in the message.
int SyncTestOutcome(const SyncTest& check, int status, std::string& message) {
  if (!check.Failure.empty()) {
    message = check.Failure;
    return HostStatus::SyncDiffers;
  }
  message = "synctest: went back " + std::to_string(check.Frames) + " frames " + std::to_string(check.Rollbacks) +
            " times; all " + std::to_string(check.RerunFrames) + " frames played again came out as first played";
  return status;
}
