#include "game/input/key_handler.h"
#include "game/round/play_match.h"

#include "game/display/low_res.h"
#include "game/display/round_screens.h"
#include "game/display/views.h"
#include "game/round/debris.h"
#include "game/round/frame_trace.h"
#include "game/round/match_setup.h"
#include "game/rules.h"
#include "game/state/round_state.h"
#include "game/round/shots.h"
#include "game/round/sound.h"
#include "game/round/tank_sprites.h"
#include "game/round/tank_update.h"
#include "game/state/program.h"

namespace {

constexpr int16_t WinsNeeded = 3;
constexpr int AfterImageCopies = 20;
constexpr uint32_t AfterImagePairMs = 30;  // 20 pairs: 0.6 s
constexpr int DebrisStepsAfterRound = 20;

int16_t Steps(int16_t value) { return int16_t(uint16_t(value) >> 8); }

uint16_t TickCount(const Program& p) { return p.pc.Mem.Word(Address::TickCount); }

// KEPT: keys are read from the key-down table once a frame, so a key pressed
// and let go of within one frame is not seen.
void ReadRoundKeys(Program& p, RoundState& r) {
  const volatile uint8_t* key = p.Keyboard.KeyDown;
  if (key[ScanCode::Esc]) {
    r.RoundOver = true;
    r.MatchOver = true;
  }
  if (key[ScanCode::F1]) r.SoundOn = true;
  if (key[ScanCode::F2]) {
    r.SoundOn = false;
    SpeakerOff(p);
  }
}

void PlaySound(Program& p, RoundState& r, FrameTrace* trace) {
  NoteStep(trace, FrameStep::SoundStep);
  PlaySoundStep(p, r);
}

// KEPT: BLUE moves and shoots first in each frame, which favours it between equal players.
void MoveTanks(Program& p, RoundState& r, FrameTrace* trace) {
  if (p.Match.Alive[1]) {
    NoteStep(trace, FrameStep::UpdateTank, 1);
    UpdateTank(p, r, 1);
    PlaySound(p, r, trace);
  }
  if (p.Match.Alive[2]) {
    NoteStep(trace, FrameStep::UpdateTank, 2);
    UpdateTank(p, r, 2);
  }
}

void ClampAndDrawTanks(Program& p, RoundState& r, FrameTrace* trace) {
  for (uint8_t player = 1; player <= 2; ++player) {
    Tank& t = r.Tanks[player];
    if (t.Energy < 1) t.Energy = 1;
    if (t.Shield < 1) t.Shield = 1;
    if (!p.Match.Alive[player]) continue;
    NoteStep(trace, FrameStep::DrawTank, player);
    DrawTank(p, t.X, t.Y, player, uint8_t(t.Direction));
  }
}

void CopyTankView(Program& p, const Tank& t, int16_t player, bool staticNoise) {
  CopyView(p, ViewColumn(t.X), ViewTop(t.Y), ViewOffset[player], staticNoise);
}

void ShowViews(Program& p, RoundState& r, FrameTrace* trace) {
  for (uint8_t player = 1; player <= 2; ++player) {
    PlaySound(p, r, trace);
    NoteStep(trace, FrameStep::UpdateStatic, player);
    const bool staticNoise = UpdateStatic(p, r, player);
    NoteStep(trace, FrameStep::CopyView, player);
    CopyTankView(p, r.Tanks[player], player, staticNoise);
  }
}

void EraseTanks(Program& p, RoundState& r, FrameTrace* trace) {
  for (uint8_t player = 1; player <= 2; ++player) {
    const Tank& t = r.Tanks[player];
    NoteStep(trace, FrameStep::EraseTank, player);
    DrawTank(p, t.X, t.Y, uint8_t(2 + player), uint8_t(t.Direction));
  }
}

void CountDown(RoundState& r, FrameTrace* trace) {
  NoteStep(trace, FrameStep::Countdown);
  if (r.EndCountdown > 0) --r.EndCountdown;
  if (r.EndCountdown == 0) r.RoundOver = true;
}

void RefreshMeters(Program& p, RoundState& r, FrameTrace* trace) {
  for (uint8_t player = 1; player <= 2; ++player) {
    const Tank& t = r.Tanks[player];
    if (Steps(t.Shield) == Steps(t.ShownShield) || t.Shield <= 0) continue;
    NoteStep(trace, FrameStep::ShieldMeter, player);
    DrawMeter(p, r, player, 2);
  }
  NoteStep(trace, FrameStep::EnergyMeters);
  UpdateEnergyMeters(p, r);
}

// One frame per timer tick; a frame that overran starts the next one at once.
//
// A host may save and restore the whole state at any wait of this loop. That
// needs no copy of the C++ stack because the stack is the same at every frame
// wait of every round and match: RunProgramWith, ProgramMain, MenuLoop,
// DispatchKey (its key is the F1 that started the match and is not read
// again), StartMatch, PlayMatch (its RoundState is p.ActiveRound, saved with
// the state), PlayRound, PlayFrame (trace is null in a session), this loop
// and ReleaseTimeSlice. None of them holds a local that differs between frame
// waits or that the saved state does not hold. A restore ends the wait it
// happens in; the loop then tests the restored tick again.
void WaitForTick(Program& p, RoundState& r, FrameTrace* trace) {
  NoteStep(trace, FrameStep::TickWait);
  p.Frames = p.Frames + 1u;
  p.AtFrameWait = true;
  while (TickCount(p) == r.LastTick) ReleaseTimeSlice(p.pc);
  p.AtFrameWait = false;
  r.LastTick = TickCount(p);
}

// While "2" is held a white cell runs along cell row 1, one cell per frame.
void MoveTickMarker(Program& p, RoundState& r, FrameTrace* trace) {
  NoteStep(trace, FrameStep::Marker);
  uint8_t* const screen = p.pc.Mem.TextScreen();
  const volatile uint8_t* key = p.Keyboard.KeyDown;
  if (key[ScanCode::Two]) screen[r.TickMarker + 1] = 0x10;
  r.TickMarker = uint16_t(r.TickMarker + 2);
  if (r.TickMarker >= 320) r.TickMarker = 160;
  if (key[ScanCode::Two]) screen[r.TickMarker + 1] = 0xFF;
}

void ShowAfterImage(Program& p, RoundState& r) {
  SpeakerOff(p);
  for (uint8_t player = 1; player <= 2; ++player) {
    const Tank& t = r.Tanks[player];
    if (p.Match.Alive[player]) DrawTank(p, t.X, t.Y, player, uint8_t(t.Direction));
  }
  for (int copy = 0; copy < AfterImageCopies; ++copy) {
    for (uint8_t player = 1; player <= 2; ++player)
      CopyTankView(p, r.Tanks[player], player, !p.Match.Alive[player]);
    // MENDED: a wait after each pair of copies. Unpaced, the 40 copies take
    // microseconds and the host shows the picture only at a wait, so the
    // destroyed tank's static would never reach the screen.
    Delay(p.pc, AfterImagePairMs);
  }
  LeaveLowRes(p);
  TextBackground(p.pc, 0);
  ClrScr(p.pc);
  for (uint8_t player = 1; player <= 2; ++player) {
    const Tank& t = r.Tanks[player];
    DrawTank(p, t.X, t.Y, uint8_t(2 + player), uint8_t(t.Direction));
  }
  EraseShots(p, r);
  for (int step = 0; step < DebrisStepsAfterRound; ++step) UpdateDebris(p, r);
}

void ScoreRound(Program& p, RoundState& r) {
  MatchRecord& m = p.Match;
  m.RoundNumber = int16_t(m.RoundNumber + 1);
  if (!m.Alive[1]) m.Wins[2] = int16_t(m.Wins[2] + 1);
  if (!m.Alive[2]) m.Wins[1] = int16_t(m.Wins[1] + 1);
  if (m.Wins[2] >= WinsNeeded || m.Wins[1] >= WinsNeeded) r.MatchOver = true;
}

}  // namespace

void PlayFrame(Program& p, RoundState& r, FrameTrace* trace) {
  ReadRoundKeys(p, r);
  MoveTanks(p, r, trace);
  ClampAndDrawTanks(p, r, trace);
  NoteStep(trace, FrameStep::MoveShots);
  MoveShots(p, r);
  NoteStep(trace, FrameStep::DrawShots);
  DrawShots(p, r);
  ShowViews(p, r, trace);
  EraseTanks(p, r, trace);
  NoteStep(trace, FrameStep::EraseShots);
  EraseShots(p, r);
  CountDown(r, trace);
  NoteStep(trace, FrameStep::UpdateDebris);
  UpdateDebris(p, r);
  RefreshMeters(p, r, trace);
  WaitForTick(p, r, trace);
  MoveTickMarker(p, r, trace);
}

void FinishRound(Program& p, RoundState& r) {
  p.Phase = ProgramPhase::AfterImage;
  ShowAfterImage(p, r);
  ScoreRound(p, r);
}

void PlayRound(Program& p, RoundState& r, FrameTrace* trace) {
  r.RoundOver = false;
  ResetRound(p, r);
  r.MeterPhase = 2;
  RoundIntro(p);
  EnterLowRes(p);
  DrawBases(p, r);
  DrawPanel(p);
  p.Phase = ProgramPhase::RoundFrame;
  do PlayFrame(p, r, trace);
  while (!r.RoundOver);
  FinishRound(p, r);
}

void PlayMatch(Program& p) {
  RoundState r;  // lives for this match only
  // Watchers may see the round while it runs, and never after (also when the program stops mid-match).
  struct Watch {
    Program& p;
    ~Watch() {
      p.ActiveRound = nullptr;
      p.AtFrameWait = false;
    }
  } watch{p};
  p.ActiveRound = &r;
  p.Phase = ProgramPhase::MatchSetup;
  PrepareMatch(p, r);
  InstallKeyboard(p);
  r.MatchOver = false;
  r.TickMarker = 160;
  r.SoundOn = true;
  r.LastTick = TickCount(p);
  do PlayRound(p, r);
  while (!r.MatchOver);
  RestoreKeyboard(p);
  ClearBiosShiftFlags(p);
  MatchEndMap(p, r);
}
