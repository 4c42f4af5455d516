#include "session/fingerprint.h"

#include <type_traits>

#include "game/state/program.h"
#include "game/state/round_state.h"

namespace {

constexpr uint64_t K1 = 0x9E3779B97F4A7C15ull, K2 = 0xBF58476D1CE4E5B9ull;

uint64_t Rotate(uint64_t v, int by) { return (v << by) | (v >> (64 - by)); }

// Words go in one at a time; each multiply carries every bit upwards, the
// rotation brings the high bits back down for the next word.
struct Hasher {
  uint64_t Value = K1;
  void Word(uint64_t w) { Value = Rotate(Value ^ (w * K1), 29) * K2; }
  void Bytes(const uint8_t* data, uint32_t size) {
    uint32_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t w = 0;
      for (int b = 7; b >= 0; --b) w = w << 8 | data[i + uint32_t(b)];
      Word(w);
    }
    uint64_t tail = size;
    for (; i < size; ++i) tail = tail << 8 | data[i];
    Word(tail);
  }
  template <typename... T>
  void Fields(T... v) {
    (Word(uint64_t(v)), ...);
  }
  uint64_t Final() const {
    uint64_t z = Value;
    z = (z ^ (z >> 30)) * K2;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

// Each struct below is taken apart into every one of its members by name, so
// a member added to one fails to build here until it is hashed or said not
// to be. The members go in in a fixed order, each as a word or as bytes, so
// the value stays what recordings hold.

void Hash(Hasher& h, const Tank& t) {
  const auto& [x, y, direction, energy, shield, shownEnergy, shownShield, baseX, baseY, digPause, directionHeld,
               fireCooldown, staticFrames] = t;
  h.Fields(x, y, direction, energy, shield, shownEnergy, shownShield, baseX, baseY, digPause, directionHeld,
           fireCooldown, staticFrames);
}

void Hash(Hasher& h, const Shot& s) {
  const auto& [x, y, direction] = s;
  h.Fields(x, y, direction);
}

void Hash(Hasher& h, const DebrisBurst& d) {
  const auto& [active, particleCount, lifetime, age, particles] = d;
  h.Fields(active, particleCount, lifetime, age);
  for (int i = 1; i <= ParticlesPerBurst; ++i) {
    const auto& [x, y, vx, vy] = particles[i];
    h.Fields(x, y, vx, vy);
  }
}

// Players, shots, bursts and particles count from 1; index 0 is never used.
void Hash(Hasher& h, const RoundState& r) {
  const auto& [tanks, shots, bursts, burstCount, soundQueue, soundCursor, soundOn, roundOver, matchOver,
               endCountdown, meterPhase, lastTick, tickMarker] = r;
  for (int p = 1; p <= 2; ++p) {
    Hash(h, tanks[p]);
    for (int s = 1; s <= ShotSlots; ++s) Hash(h, shots[p][s]);
  }
  h.Word(uint64_t(burstCount));
  for (int b = 1; b <= BurstSlots; ++b) Hash(h, bursts[b]);
  for (uint16_t f : soundQueue) h.Word(f);
  h.Fields(soundCursor, soundOn, roundOver, matchOver, endCountdown, meterPhase, lastTick, tickMarker);
}

void Hash(Hasher& h, const KeyboardState& k) {
  const auto& [keyDown, keyboardInstalled, savedKeyboardVector] = k;
  const auto& [segment, offset] = savedKeyboardVector;
  h.Fields(keyboardInstalled, segment, offset);
  uint8_t down[128];
  for (int i = 0; i < 128; ++i) down[i] = keyDown[i];
  h.Bytes(down, sizeof down);
}

void Hash(Hasher& h, const RandomSource& r) {
  const auto& [state] = r;
  h.Word(state);
}

void Hash(Hasher& h, const ShellState& s) {
  const auto& [errorCode, startupVideoMode, adapterCode, lastKey, worldGenPhase, worldReady, quitRequested,
               titleShift] = s;
  const auto& [lastChar, lastScan] = lastKey;
  h.Fields(errorCode, startupVideoMode, adapterCode, lastChar, lastScan, worldGenPhase, worldReady, quitRequested,
           titleShift);
}

void Hash(Hasher& h, const WorldGenState& g) {
  const auto& [genRow, genColumn, wallDepth, wallVelocity] = g;
  h.Fields(genRow, genColumn, wallDepth[1], wallDepth[2], wallVelocity[1], wallVelocity[2]);
}

void Hash(Hasher& h, const DisplayState& d) {
  const auto& [lowResActive, lowResAdapter] = d;
  h.Fields(lowResActive, lowResAdapter);
}

void Hash(Hasher& h, const TankSpriteSet& t) {
  static_assert(std::has_unique_object_representations_v<TankSpriteSet>);  // its bytes are all of it
  h.Bytes(reinterpret_cast<const uint8_t*>(&t), sizeof t);
}

// The terrain's bytes; where its rows lie (pointers of this process, and the
// heap's addresses that the rest of the state fixes) is left out.
void Hash(Hasher& h, const WorldMap& w) {
  [[maybe_unused]] const auto& [row, rowAddress, block] = w;
  h.Word(block != nullptr);
  if (block) h.Bytes(block, WorldBytes);
}

void Hash(Hasher& h, const MatchRecord& m) {
  const auto& [roundNumber, wins, shotsFired, shotsHit, metersDug, metersTravelled, alive] = m;
  h.Word(uint64_t(roundNumber));
  for (int i = 1; i <= 2; ++i)
    h.Fields(wins[i], shotsFired[i], shotsHit[i], metersDug[i], metersTravelled[i], alive[i]);
}

void Hash(Hasher& h, const VideoAdapter& v) {
  const auto& [code, mode, crtcIndex, crtc, modeControl, attributeBlink, paletteRegisters, dac] = v;
  h.Fields(int16_t(code), mode, crtcIndex, modeControl, attributeBlink);
  h.Bytes(crtc, sizeof crtc);
  h.Bytes(paletteRegisters, sizeof paletteRegisters);
  h.Bytes(&dac[0][0], sizeof dac);
}

// The speaker's ports and every tone of its schedule still in the ring: a
// tone changed in pitch or time shows however soon it is over. A correction's
// count is the readers' business.
void Hash(Hasher& h, const PcSpeaker& s) {
  const auto& [port61, control, divisor, pendingLow, expectHighByte, onPending, onPendingTime, currentMilliHz,
               schedule] = s;
  h.Fields(port61, control, divisor, pendingLow, expectHighByte, onPending, onPendingTime, currentMilliHz);
  [[maybe_unused]] const auto& [slots, writtenCount, rewrites, rewrittenFrom, lastMade, lastAt] = schedule;
  const uint64_t written = writtenCount.load(std::memory_order_relaxed);
  h.Fields(written, lastMade, lastAt);
  const uint64_t first = written > SpeakerSchedule::Size ? written - SpeakerSchedule::Size : 0;
  for (uint64_t i = first; i < written; ++i) {
    const auto& [at, milliHz] = slots[i % SpeakerSchedule::Size];
    h.Fields(at.load(std::memory_order_relaxed), milliHz.load(std::memory_order_relaxed));
  }
}

// The program's state but where it stands in its loop (the phase, the frame
// wait and its count), which hosts read and play never does.
void Hash(Hasher& h, const ProgramState& p) {
  [[maybe_unused]] const auto& [rng, shell, world, gen, display, keyboard, match, tanks, phase, atFrameWait,
                                frames] = p;
  Hash(h, rng);
  Hash(h, shell);
  Hash(h, gen);
  Hash(h, display);
  Hash(h, keyboard);
  Hash(h, tanks);
  Hash(h, world);
  Hash(h, match);
}

// The machine's video and speaker, the screen memory and the BIOS data. The
// rest either is the session's set-up (configuration, clock start, heap,
// interrupt routines and shutdown handlers, whose code and contexts are this
// process's addresses) or shows in what is hashed (key bytes on their way,
// the console's window and colours, the interrupt flags).
void HashMachine(Hasher& h, const Pc& pc) {
  [[maybe_unused]] const auto& [config, video, keyboard, speaker, heap, exitChain, console, clockStartTimeOfDay,
                                clockStartDays, routines, routineCount, inInterrupt, exitRunning,
                                endOfInterrupts] = static_cast<const PcState&>(pc);
  Hash(h, video);
  h.Bytes(pc.Mem.At(ScreenAddress(video)), Address::TextScreenSize);
  h.Bytes(pc.Mem.At(Address::BiosData), 0x100);
  Hash(h, speaker);
}

}  // namespace

uint64_t StateFingerprint(const Program& p, const RoundState* round) {
  Hasher h;
  Hash(h, static_cast<const ProgramState&>(p));
  h.Word(round != nullptr);
  if (round) Hash(h, *round);
  HashMachine(h, p.pc);
  return h.Final();
}
