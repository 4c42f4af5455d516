/*
 * Plays tanks by pressing keys: once per game frame it asks each player's brain, or else its
 * decider, which keys to hold, and turns the differences from the keys held before into key
 * changes. These wait in one small queue until their time comes, then go through the same routing
 * as other key changes. Outside the frames it releases the held keys and, in a demo, taps the keys
 * that move the program on. The map of blocked pixels is shared by both players and filled a slice
 * per frame.
 */
#include "ai/computer_player.h"

#include <chrono>

#include "session/script.h"
#include "game/rules.h"
#include "game/state/keyboard_state.h"
#include "game/state/program.h"
#include "game/state/round_state.h"

namespace {

// World rows read per frame at the start of a match: the whole world in 16 frames.
constexpr int BlockedRowsPerFrame = 32;
// The demo's pauses: in the menu before F1, at the match-end map before a key.
constexpr PitTime MenuPause = PitFromMilliseconds(2000);
constexpr PitTime EndMapPause = PitFromMilliseconds(4000);
constexpr uint8_t SpaceKey = 0x39;
enum Screens { Menu, EndMap, Between };

// All waiting changes share one due time, that of the latest one queued, and go out together in
// the order they came. When the queue is full a change is dropped.
void Queue(ComputerPlayers& c, uint8_t scan, bool extended, bool down, PitTime at) {
  if (c.PendingCount >= ComputerPlayers::MaxPending) return;
  c.Pending[c.PendingCount++] = ComputerPlayers::KeyChange{scan, extended, down};
  c.PendingAt = at;
}

// Only differences are sent: from held bits 0011 to wanted 0110, the changed bits are 0101, so the
// lowest is released and the third pressed.
void SendKeys(ComputerPlayers& c, int player, uint8_t keys, PitTime at) {
  const uint8_t changed = uint8_t(c.Held[player] ^ keys);
  for (int a = 0; a < TankActions; ++a) {
    const uint8_t bit = ActionBit(Action(a));
    const PcKey key = KeyOf(SeatOfPlayer(player), Action(a));
    if (changed & bit) Queue(c, key.Make, key.Extended, (keys & bit) != 0, at);
  }
  c.Held[player] = keys;
}

// Press and release fall due together; the queue's order keeps the press first.
void TapKey(ComputerPlayers& c, uint8_t scan, PitTime at) {
  Queue(c, scan, false, true, at);
  Queue(c, scan, false, false, at);
}

// Outside the frames: the demo's own keys at the menu and the match-end map.
void BetweenFrames(ComputerPlayers& c, const HostRunner& runner, const Program& game) {
  const int screen = !InMatch(game.Phase) ? Menu : game.Phase == ProgramPhase::MatchEndMap ? EndMap : Between;
  if (screen != c.Screen) {
    c.Screen = screen;
    c.ScreenSince = runner.Clock;
  }
  if (!c.Demo() || c.PersonPressed) return;
  const PitTime shown = runner.Clock - c.ScreenSince;
  if (screen == Menu && game.Shell.WorldReady && shown >= MenuPause) {
    TapKey(c, ScanCode::F1, runner.Clock + 1);
    // Restarting the pause keeps it from tapping again at each wake while the screen still shows;
    // if the tap has no effect, the next follows a full pause later.
    c.ScreenSince = runner.Clock;
  } else if (screen == EndMap && shown >= EndMapPause) {
    TapKey(c, SpaceKey, runner.Clock + 1);
    c.ScreenSince = runner.Clock;
  }
}

// The clock is read only when timings are collected.
uint8_t TimedDecision(ComputerPlayers& c, int player, const Program& g, const RoundState& r) {
  if (!c.Timing) return DecideKeys(*c.Brains[player], g, r, *c.Blocked);
  const auto start = std::chrono::steady_clock::now();
  const uint8_t keys = DecideKeys(*c.Brains[player], g, r, *c.Blocked);
  const auto took = std::chrono::steady_clock::now() - start;
  AddDecision(*c.Timing, uint32_t(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()));
  return keys;
}

}  // namespace

// A player at level None gets no brain, so the loops over Brains test for null.
ComputerPlayers::ComputerPlayers(ComputerLevel blue, ComputerLevel green) : Blocked(new BlockedIndex) {
  Level[1] = blue;
  Level[2] = green;
  for (int player = 1; player <= 2; ++player) {
    if (Level[player] == ComputerLevel::None) continue;
    Brains[player] = std::make_unique<TankBrain>();
    Brains[player]->Player = int16_t(player);
    Brains[player]->Level = Level[player];
  }
}

void ComputerPlayers::ApplyDue(HostRunner& runner, Pc& pc, PitTime now) {
  if (PendingCount == 0 || now < PendingAt) return;
  // While this is set, KeyByte does not take the bytes for a person's, which would end the demo's
  // own tapping.
  Sending = true;
  for (int i = 0; i < PendingCount; ++i)
    RouteKeyChange(runner, pc, PcKey{Pending[i].Scan, Pending[i].Extended}, Pending[i].Down);
  Sending = false;
  PendingCount = 0;
  PendingAt = PitNever;
}

void ComputerPlayers::KeyByte(HostRunner&, uint8_t) {
  if (!Sending) PersonPressed = true;
}

void ComputerPlayers::Waited(HostRunner& runner, Pc&) {
  const Program* game = runner.Game;
  if (game == nullptr) return;
  const RoundState* round = game->ActiveRound;
  // The after-image's waits count as frames: the keys held stay held through it.
  const bool frame = round && (game->Phase == ProgramPhase::RoundFrame || game->Phase == ProgramPhase::AfterImage);
  if (!frame) {
    if (InFrames) {
      InFrames = false;
      // During the intro the program's own handler still takes them; after
      // the match it is gone and the table is cleared at the next one.
      for (int player = 1; player <= 2; ++player) {
        if (TankKeysLive(game->Phase)) SendKeys(*this, player, 0, runner.Clock + 1);
        // Cleared even when no releases were sent, so the next round's first keys count as new
        // presses.
        Held[player] = 0;
      }
    }
    // Stays set until the first frame of the next match, where the blocked map and the brains
    // start over.
    if (!InMatch(game->Phase)) MatchStarting = true;
    BetweenFrames(*this, runner, *game);
    return;
  }
  // FrameTick is compared only within a run of frames, since a tick left from an earlier round
  // could equal the new one.
  if (InFrames && round->LastTick == FrameTick) return;  // the same frame, woken again
  if (MatchStarting) {
    MatchStarting = false;
    // Comes before the rows are counted below, as it sets the count back to 0 and rebuilds the
    // footprints.
    ResetBlockedIndex(*Blocked, game->Tanks.Sprites[1]);
    for (auto& brain : Brains)
      if (brain) StartMatch(*brain);
  }
  if (!InFrames) {
    InFrames = true;
    // Makes the next menu or end map count as a new screen, with its pause measured from the
    // start.
    Screen = Between;
    for (auto& brain : Brains)
      if (brain) StartRound(*brain, *round);
    for (KeyDecider* decider : Deciders)
      if (decider) decider->NewRound(*round);
  }
  FrameTick = round->LastTick;
  // Does nothing more once the whole world is read. Until then decisions are made with a map that
  // is still partly empty.
  CountBlockedRows(*Blocked, game->World, BlockedRowsPerFrame);
  for (int player = 1; player <= 2; ++player) {
    // A brain goes before a decider for the same player. Both players' changes fall due one clock
    // unit from now, so they go out in one batch.
    if (Brains[player]) SendKeys(*this, player, TimedDecision(*this, player, *game, *round), runner.Clock + 1);
    else if (Deciders[player]) SendKeys(*this, player, Deciders[player]->Decide(*game, *round), runner.Clock + 1);
  }
}

// Gives null when no seat is played by the computer. Otherwise the caller owns the object, which
// the runner uses both as input and as watcher, so it must live as long as the runner calls it.
std::unique_ptr<ComputerPlayers> AddComputerPlayers(HostRunner& runner, const HostOptions& options) {
  const ComputerLevel blue = options.Computer[int(Seat::Blue)], green = options.Computer[int(Seat::Green)];
  if (blue == ComputerLevel::None && green == ComputerLevel::None) return nullptr;
  auto players = std::make_unique<ComputerPlayers>(blue, green);
  AddInput(runner, *players);
  AddWatcher(runner, *players);
  return players;
}

std::string ComputerWindowTitle(const HostOptions& options) {
  std::string title = "DREDMOLE";
  const char* joiner = " - ";
  for (int seat = 0; seat < TankSeats; ++seat) {
    if (options.Computer[seat] == ComputerLevel::None) continue;
    title += joiner;
    title += SeatName(Seat(seat));
    title += ": computer (";
    title += ComputerLevelName(options.Computer[seat]);
    title += ")";
    // The dash stands only before the first computer seat; a second one follows after a comma.
    joiner = ", ";
  }
  return title;
}
