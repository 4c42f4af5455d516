#include "netplay/rollback.h"

#include <algorithm>
#include <cmath>

#include "session/runner.h"
#include "game/state/program.h"

namespace {

bool AtRoundFrameWait(const HostRunner& runner) {
  const Program* g = runner.Game;
  return g != nullptr && g->Phase == ProgramPhase::RoundFrame && g->AtFrameWait && g->ActiveRound != nullptr;
}

bool PressesEsc(const TickKeys& keys) {
  for (int i = 0; i < keys.Count; ++i)
    if (keys.Keys[i].Make == ScanCode::Esc && keys.Keys[i].Down) return true;
  return false;
}

// The newest state kept at or before `tick`; Slots when there is none.
uint32_t KeptAtOrBefore(const Rollback& r, uint32_t tick) {
  uint32_t best = Rollback::Slots;
  for (uint32_t i = 0; i < Rollback::Slots; ++i)
    if (r.Valid[i] && r.Label[i] <= tick && (best == Rollback::Slots || r.Label[i] > r.Label[best])) best = i;
  return best;
}

// The other player's tank, where a correction would move it.
const Tank* OtherTank(const HostRunner& runner, Seat me) {
  const Program* g = runner.Game;
  if (g == nullptr || g->ActiveRound == nullptr) return nullptr;
  return &g->ActiveRound->Tanks[PlayerOf(OtherSeat(me))];
}

}  // namespace

void StartRollback(Rollback& r, bool on, uint32_t roundDelay, uint32_t outsideDelay) {
  r.On = on;
  r.RoundDelay = roundDelay;
  r.OutsideDelay = outsideDelay;
  if (!on) return;
  // Every buffer is taken before the session starts.
  for (auto& state : r.States) state = std::make_unique<SavedState>();
}

uint32_t RoundDelayFor(uint32_t lockstepDelay) {
  // Up to 165 ms there and back no delay; then one tick up to 330 ms, so that
  // own keys feel at most a tick late on any ordinary link; beyond it two.
  if (lockstepDelay <= 3) return 0;
  return lockstepDelay <= 6 ? 1 : 2;
}

uint32_t DelayIn(const Rollback& r, ProgramPhase phase) {
  return r.On && phase == ProgramPhase::RoundFrame ? r.RoundDelay : r.OutsideDelay;
}

void CheckGuesses(Rollback& r, const Lockstep& s, uint32_t before) {
  if (!r.On || r.GuessedFrom == Rollback::None) return;
  const uint32_t end = std::min(s.RemoteKnown, s.Applied);
  // Also before a tick marked already (a pause's or the end's, which go back there whatever the keys).
  for (uint32_t t = std::max(before, r.GuessedFrom); t < std::min(end, r.WrongAt); ++t)
    if (s.Remote[t % Lockstep::Ring].Count > 0) r.WrongAt = t;
  r.GuessedFrom = s.RemoteKnown >= s.Applied ? Rollback::None : std::max(r.GuessedFrom, s.RemoteKnown);
}

bool MayGuess(const Rollback& r, const Lockstep& s, const HostRunner& runner) {
  if (!r.On || r.WrongAt != Rollback::None || !AtRoundFrameWait(runner)) return false;
  if (s.Applied >= s.RemoteKnown + Rollback::MostAhead) return false;
  const Program& g = *runner.Game;
  if (g.ActiveRound->EndCountdown >= 0 || g.Keyboard.KeyDown[ScanCode::Esc]) return false;
  const TickPair keys = KeysOfNextTick(s);
  if (PressesEsc(s.Me == Seat::Blue ? *keys.First : *keys.Second)) return false;
  // A state to go back to, that the states kept on the way cannot push out.
  const uint32_t anchor = KeptAtOrBefore(r, s.RemoteKnown);
  return anchor != Rollback::Slots && r.Label[anchor] + Rollback::Slots > s.Applied + 1;
}

void KeepFrameWait(Rollback& r, const Lockstep& s, const HostRunner& runner, const Pc& pc, size_t logged) {
  if (!r.On || !AtRoundFrameWait(runner) || runner.Clock >= ApplyTimeOf(s, s.Applied)) return;
  const uint32_t i = s.Applied % Rollback::Slots;
  if (r.Valid[i] && r.Label[i] == s.Applied) return;
  r.Valid[i] = SaveState(runner, pc, *r.States[i]);
  r.Label[i] = s.Applied;
  r.LogAt[i] = logged;
}

bool GoBackToWrongGuess(Rollback& r, Lockstep& s, HostRunner& runner, Pc& pc, size_t& logged) {
  if (r.WrongAt == Rollback::None || !AtRoundFrameWait(runner)) return false;
  const uint32_t i = KeptAtOrBefore(r, r.WrongAt);
  const PitTime now = runner.Clock;
  // Nothing to go back to: the fingerprints will tell the two apart.
  if (i == Rollback::Slots) r.WrongAt = Rollback::None;
  const Tank* other = OtherTank(runner, s.Me);
  const int16_t fromX = other ? other->X : 0, fromY = other ? other->Y : 0;
  if (i == Rollback::Slots || !RestoreState(runner, pc, *r.States[i])) return false;
  StartRewrite(pc.Speaker.Schedule);
  // Where the other tank stood on the guess, against where it stands once the frames are played again.
  if (!r.JumpPending && other) {
    r.JumpFromX = fromX;
    r.JumpFromY = fromY;
    r.JumpPending = true;
  }
  s.Applied = r.Label[i];
  for (uint32_t k = 0; k < Rollback::Slots; ++k)
    if (r.Label[k] > s.Applied) r.Valid[k] = false;
  for (Rollback::HeldHash& h : r.Hashes)
    if (h.Tick >= s.Applied) h.Held = false;
  r.RerunTicks += KeyTickOf(s, now) >= s.Applied ? KeyTickOf(s, now) - s.Applied + 1 : 0;
  // A pause or the end goes back to its tick whatever the keys, which may lie
  // beyond those known: the guesses before it stay to be checked.
  if (r.GuessedFrom != Rollback::None && r.GuessedFrom >= s.Applied) r.GuessedFrom = Rollback::None;
  r.WrongAt = Rollback::None;
  r.Cleared = 0;
  r.RerunTo = r.Rerunning ? std::max(r.RerunTo, now) : now;
  r.Rerunning = true;
  logged = r.LogAt[i];
  ++r.Corrections;
  return true;
}

void NoteRerunProgress(Rollback& r, const Lockstep& s, const HostRunner& runner, Pc& pc) {
  if (!r.Rerunning || runner.Clock < r.RerunTo) return;
  r.Rerunning = false;
  FinishRewrite(pc.Speaker.Schedule);
  const Tank* other = r.JumpPending ? OtherTank(runner, s.Me) : nullptr;
  r.JumpPending = false;
  if (other == nullptr) return;
  const double dx = double(other->X) - r.JumpFromX, dy = double(other->Y) - r.JumpFromY;
  r.JumpSum += uint64_t(std::lround(std::sqrt(dx * dx + dy * dy)));
  ++r.Jumps;
  if (dx != 0 || dy != 0) ++r.SnapBacks;
}

bool ConfirmedAt(const Rollback& r, const Lockstep& s, uint32_t tick) {
  return tick <= s.RemoteKnown && r.WrongAt == Rollback::None;
}

uint32_t HoldBackMs(const Rollback& r, const Lockstep& s) {
  // The other side's newest tick begun, as its latest batch said, and this
  // side's newest that it had by then: this side's lead as seen from here,
  // less the other's lead as seen from there half a round trip ago, is twice
  // the lead, whatever the round trip and however late either read the
  // network. (A lead seen from one side alone counts the way's lag as lead,
  // so both sides would hold back.) Both use the same delay in rounds.
  const int64_t theirs = int64_t(s.RemoteKnown) - 1 - r.RoundDelay;
  const int64_t mineThere = int64_t(s.PeerKnown) - 1 - r.RoundDelay;
  const int64_t twiceLead = (int64_t(s.Applied) - theirs) - (theirs - mineThere);
  return twiceLead < 2 ? 0 : uint32_t(std::min<int64_t>(2 * (twiceLead - 1), 5));
}
