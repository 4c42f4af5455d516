/*
 * Folds a match's world map, record, optional round state and text screen into one FNV-1a value.
 * HashMatchState owns the accumulator and passes it by reference through HashRound and HashTank,
 * so they extend one byte stream. Reordering, adding or resizing a field therefore changes the
 * result for the same match.
 */
#include "round/state_hash.h"

#include "state/round_state.h"
#include "state/program.h"

namespace {

struct Fnv {
  uint64_t Value = 14695981039346656037ull;
  void Byte(uint8_t b) {
    Value ^= b;
    Value *= 1099511628211ull;
  }
  void Bytes(const uint8_t* data, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) Byte(data[i]);
  }
  // Feeds the low 16 bits, low byte first whatever the host's byte order: 0x12345 goes in as 0x45,
  // 0x23. Values that differ only above bit 15 hash alike.
  void Word(int32_t v) {
    Byte(uint8_t(v));
    Byte(uint8_t(uint32_t(v) >> 8));
  }
};

void HashTank(Fnv& h, const Tank& t) {
  for (int16_t v : {t.X, t.Y, t.Direction, t.Energy, t.Shield, t.ShownEnergy, t.ShownShield, t.BaseX, t.BaseY,
                    t.DigPause, int16_t(t.DirectionHeld), t.FireCooldown, t.StaticFrames})
    h.Word(v);
}

void HashRound(Fnv& h, const RoundState& r) {
  for (int p = 1; p <= 2; ++p) {
    HashTank(h, r.Tanks[p]);
    for (int s = 1; s <= ShotSlots; ++s) {
      h.Word(r.Shots[p][s].X);
      h.Word(r.Shots[p][s].Y);
      h.Byte(r.Shots[p][s].Direction);
    }
  }
  h.Word(r.BurstCount);
  // Inactive bursts go in too, so particles left over in a free slot still affect the hash.
  for (int b = 1; b <= BurstSlots; ++b) {
    const DebrisBurst& d = r.Bursts[b];
    h.Byte(d.Active);
    for (int16_t v : {d.ParticleCount, d.Lifetime, d.Age}) h.Word(v);
    for (int i = 1; i <= ParticlesPerBurst; ++i)
      for (int16_t v : {d.Particles[i].X, d.Particles[i].Y, d.Particles[i].VX, d.Particles[i].VY}) h.Word(v);
  }
  for (uint16_t f : r.SoundQueue) h.Word(f);
  h.Word(r.SoundCursor);
  for (bool b : {r.SoundOn, r.RoundOver, r.MatchOver}) h.Byte(b);
  for (int32_t v : {int32_t(r.EndCountdown), int32_t(r.MeterPhase), int32_t(r.LastTick), int32_t(r.TickMarker)})
    h.Word(v);
}

}  // namespace

uint64_t HashMatchState(const Program& p, const RoundState* round) {
  Fnv h;
  if (p.World.Block) h.Bytes(p.World.Block, WorldBytes);
  const MatchRecord& m = p.Match;
  h.Word(m.RoundNumber);
  for (int i = 1; i <= 2; ++i) {
    for (int16_t v : {m.Wins[i], m.ShotsFired[i], m.ShotsHit[i], m.MetersDug[i], m.MetersTravelled[i]}) h.Word(v);
    h.Byte(m.Alive[i]);
  }
  if (round) HashRound(h, *round);
  h.Bytes(p.pc.Mem.TextScreen(), Address::TextScreenSize);
  return h.Value;
}
