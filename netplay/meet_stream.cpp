#include "netplay/meet_stream.h"

namespace {

constexpr uint32_t BatchEveryMs = 100;

const TickKeys& FinalKeys(const Lockstep& s, uint32_t tick) {
  static const TickKeys None;
  const uint32_t i = tick % Lockstep::Ring;
  return s.LocalTick[i] == tick ? s.Local[i] : None;
}

void SendBatch(MeetStream& m) {
  if (m.BatchTicks == 0 || m.Meet.Server == NoPeer) return;
  meet::Message msg;
  msg.Kind = meet::Type::Keys;
  msg.Tick = m.BatchFirst;
  msg.TickCount = m.BatchTicks;
  msg.Bytes = m.Batch;
  msg.Size = m.BatchBytes;
  SendMeet(m.Meet, msg);
  m.BatchFirst += m.BatchTicks;
  m.BatchTicks = 0;
  m.BatchBytes = 0;
  m.LastSendMs = m.Meet.Net->NowMs();
}

}  // namespace

size_t EncodeTick(const TickKeys& keys, uint8_t* out) {
  out[0] = keys.Count;
  for (int i = 0; i < keys.Count; ++i) {
    out[1 + 2 * i] = keys.Keys[i].Make;
    out[2 + 2 * i] = uint8_t((keys.Keys[i].Extended ? 1 : 0) | (keys.Keys[i].Down ? 2 : 0));
  }
  return 1 + 2 * size_t(keys.Count);
}

size_t DecodeTick(const uint8_t* data, size_t size, TickKeys& out) {
  const size_t n = meet::TickSize(data, size);
  out.Count = n ? data[0] : 0;
  for (int i = 0; i < out.Count; ++i)
    out.Keys[i] = KeyEvent{data[1 + 2 * i], (data[2 + 2 * i] & 1) != 0, (data[2 + 2 * i] & 2) != 0};
  return n;
}

void MeetStream::TicksFinal(const Lockstep& steps) {
  if (Broken) return;
  // Ticks 0..Delay hold no key; later ones are read from the ring before it turns.
  if (steps.LocalSent > Streamed + Lockstep::Ring && Streamed > steps.Delay) {
    Broken = true;
    return;
  }
  for (; Streamed < steps.LocalSent; ++Streamed) {
    if (BatchBytes + meet::MaxTickBytes > sizeof Batch) SendBatch(*this);
    BatchBytes += EncodeTick(Streamed <= steps.Delay ? TickKeys{} : FinalKeys(steps, Streamed), Batch + BatchBytes);
    ++BatchTicks;
  }
  // The first batch goes at once: a spectator starts on it even while the players wait.
  if (BatchFirst == 0 || Meet.Net->NowMs() - LastSendMs >= BatchEveryMs) SendBatch(*this);
}

const char* MeetStream::WhyGone() const {
  // Relayed, the other player's silence is the server's when the server itself says nothing.
  if (Meet.Direct || !ServerSilentFor(Meet, SilenceMs)) return nullptr;
  return "the meeting server went away; the session is over";
}

void MeetStream::Close() {
  SendBatch(*this);
  if (Meet.Server != NoPeer) Meet.Net->Part(Meet.Server, Parting::Later);
}
