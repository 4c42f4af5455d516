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

void HashTank(Hasher& h, const Tank& t) {
  h.Fields(t.X, t.Y, t.Direction, t.Energy, t.Shield, t.ShownEnergy, t.ShownShield, t.BaseX, t.BaseY, t.DigPause,
           t.DirectionHeld, t.FireCooldown, t.StaticFrames);
}

void HashRound(Hasher& h, const RoundState& r) {
  for (int p = 1; p <= 2; ++p) {
    HashTank(h, r.Tanks[p]);
    for (int s = 1; s <= ShotSlots; ++s) h.Fields(r.Shots[p][s].X, r.Shots[p][s].Y, r.Shots[p][s].Direction);
  }
  h.Word(uint64_t(r.BurstCount));
  for (int b = 1; b <= BurstSlots; ++b) {
    const DebrisBurst& d = r.Bursts[b];
    h.Fields(d.Active, d.ParticleCount, d.Lifetime, d.Age);
    for (int i = 1; i <= ParticlesPerBurst; ++i)
      h.Fields(d.Particles[i].X, d.Particles[i].Y, d.Particles[i].VX, d.Particles[i].VY);
  }
  for (uint16_t f : r.SoundQueue) h.Word(f);
  h.Fields(r.SoundCursor, r.SoundOn, r.RoundOver, r.MatchOver, r.EndCountdown, r.MeterPhase, r.LastTick,
           r.TickMarker);
}

void HashShell(Hasher& h, const Program& p) {
  const ShellState& s = p.Shell;
  h.Fields(p.Rng.State, s.ErrorCode, s.StartupVideoMode, s.AdapterCode, s.LastKey.Char, s.LastKey.Scan,
           s.WorldGenPhase, s.WorldReady, s.QuitRequested, s.TitleShift);
  const WorldGenState& g = p.Gen;
  h.Fields(g.GenRow, g.GenColumn, g.WallDepth[1], g.WallDepth[2], g.WallVelocity[1], g.WallVelocity[2]);
  h.Fields(p.Display.LowResActive, p.Display.LowResAdapter, p.Keyboard.KeyboardInstalled,
           p.Keyboard.SavedKeyboardVector.Segment, p.Keyboard.SavedKeyboardVector.Offset);
  uint8_t down[128];
  for (int i = 0; i < 128; ++i) down[i] = p.Keyboard.KeyDown[i];
  h.Bytes(down, sizeof down);
  static_assert(std::has_unique_object_representations_v<TankSpriteSet>);
  h.Bytes(reinterpret_cast<const uint8_t*>(&p.Tanks), sizeof p.Tanks);
}

void HashMatch(Hasher& h, const MatchRecord& m) {
  h.Word(uint64_t(m.RoundNumber));
  for (int i = 1; i <= 2; ++i)
    h.Fields(m.Wins[i], m.ShotsFired[i], m.ShotsHit[i], m.MetersDug[i], m.MetersTravelled[i], m.Alive[i]);
}

void HashVideo(Hasher& h, const Pc& pc) {
  const VideoAdapter& v = pc.Video;
  h.Fields(int16_t(v.Code), v.Mode, v.CrtcIndex, v.ModeControl, v.AttributeBlink);
  h.Bytes(v.Crtc, sizeof v.Crtc);
  h.Bytes(v.PaletteRegisters, sizeof v.PaletteRegisters);
  h.Bytes(&v.Dac[0][0], sizeof v.Dac);
  h.Bytes(pc.Mem.At(ScreenAddress(v)), Address::TextScreenSize);
  h.Bytes(pc.Mem.At(Address::BiosData), 0x100);
}

// The speaker's ports and every tone of its schedule still in the ring: a
// tone changed in pitch or time shows however soon it is over.
void HashSpeaker(Hasher& h, const PcSpeaker& s) {
  h.Fields(s.Port61, s.Control, s.Divisor, s.PendingLow, s.ExpectHighByte, s.OnPending, s.OnPendingTime,
           s.CurrentMilliHz);
  const SpeakerSchedule& q = s.Schedule;
  const uint64_t written = q.Written.load(std::memory_order_relaxed);
  h.Fields(written, q.LastMade, q.LastAt);
  const uint64_t first = written > SpeakerSchedule::Size ? written - SpeakerSchedule::Size : 0;
  for (uint64_t i = first; i < written; ++i) {
    const SpeakerSchedule::Slot& slot = q.Slots[i % SpeakerSchedule::Size];
    h.Fields(slot.At.load(std::memory_order_relaxed), slot.MilliHz.load(std::memory_order_relaxed));
  }
}

}  // namespace

uint64_t StateFingerprint(const Program& p, const RoundState* round) {
  Hasher h;
  HashShell(h, p);
  h.Word(p.World.Block != nullptr);
  if (p.World.Block) h.Bytes(p.World.Block, WorldBytes);
  HashMatch(h, p.Match);
  h.Word(round != nullptr);
  if (round) HashRound(h, *round);
  HashVideo(h, p.pc);
  HashSpeaker(h, p.pc.Speaker);
  return h.Final();
}
