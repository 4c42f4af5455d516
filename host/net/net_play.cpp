#include "host/net/net_play.h"

#include <algorithm>
#include <cctype>

#include "host/net/net_start.h"
#include "platform/pc.h"
#include "round/state_hash.h"
#include "state/program.h"

namespace {

// While this side waits for the other's keys, the keys the other has not
// confirmed go again this often (it may be waiting for them: a lost batch
// must not stall both for long); otherwise every tick's batch repeats them
// anyway, and a batch now and then says that this side is still there.
constexpr enet_uint32 ResendMs = 20, HeartbeatMs = 250;

enet_uint32 SendEveryMs(const NetPlay& net, enet_uint32 now) {
  const bool unconfirmed = net.Steps.PeerKnown < net.Steps.LocalSent;
  return net.Stalled && unconfirmed && now - net.LastHeardMs < HeartbeatMs ? ResendMs : HeartbeatMs;
}

// New final ticks go at once; unconfirmed ones again now and then.
void SendFinalTicks(NetPlay& net, PitTime clock) {
  if (!net.Link.Peer) return;
  const bool fresh = FinishLocalTicks(net.Steps, clock);
  const enet_uint32 now = enet_time_get();
  if (!fresh && now - net.LastSendMs < SendEveryMs(net, now)) return;
  Packet p;
  MakeInput(net.Steps, p);
  SendTo(net.Link.Peer, p);
  net.LastSendMs = now;
}

void SendBye(NetPlay& net, ByeReason why, uint32_t tick) {
  if (!net.Link.Peer) return;
  Packet p;
  p.Type = PacketType::Bye;
  p.Reason = uint8_t(why);
  p.Tick = tick;
  SendTo(net.Link.Peer, p);
  SendTo(net.Link.Peer, p, true);
  enet_host_flush(net.Link.Host);
  // The goodbye must beat the silence rule even when the reliable copy's resends are slow.
  net.Farewell = p;
}

void EndSession(NetPlay& net, HostRunner& runner, Pc& pc, const std::string& message) {
  if (net.Now == NetPlay::Phase::Over) return;
  net.Now = NetPlay::Phase::Over;
  runner.WriteError("dredmole: " + message + "\n");
  net.NoticeText = message;
  net.NoticeText[0] = char(std::toupper(uint8_t(net.NoticeText[0])));
  net.NoticeText += ".";
  pc.QuitRequested = true;
}

const char* SeatName(Seat s) { return s == Seat::Blue ? "BLUE" : "GREEN"; }

void ShowPause(NetPlay& net) {
  if (net.Now != NetPlay::Phase::Playing) return;
  const bool mine = net.Pause.By == net.Steps.Me;
  net.NoticeText = net.Pause.On ? std::string("Paused by ") + SeatName(net.Pause.By) +
                                      (mine ? " (this machine)" : " (the other player)") + ". Press Pause to go on."
                                : std::string();
}

void SendPause(NetPlay& net) {
  if (!net.Link.Peer) return;
  Packet p;
  p.Type = PacketType::Pause;
  p.Paused = net.Pause.On;
  p.By = uint8_t(net.Pause.By);
  p.Tick = net.Pause.Number;
  SendTo(net.Link.Peer, p);
  SendTo(net.Link.Peer, p, true);  // sooner, when the reliable one waits for resends
  enet_host_flush(net.Link.Host);
}

// Nothing at all from the other side, keys or heartbeats, for too long.
void WatchSilence(NetPlay& net, HostRunner& runner, Pc& pc) {
  if (net.Now == NetPlay::Phase::Over || enet_time_get() - net.LastHeardMs <= SilenceMs) return;
  EndSession(net, runner, pc, "the other player's machine stopped answering; the session is over");
  // Nobody is there to say goodbye to.
  if (net.Link.Peer) enet_peer_reset(net.Link.Peer);
  net.Link.Peer = nullptr;
}

void OutOfStep(NetPlay& net, HostRunner& runner, Pc& pc, uint32_t tick) {
  SendBye(net, ByeReason::Desync, tick);
  net.Status = HostStatus::Desynced;
  EndSession(net, runner, pc,
             "the two machines went out of step at tick " + std::to_string(tick) +
                 " (their states differ); the session stops");
}

void TakePacket(NetPlay& net, HostRunner& runner, Pc& pc, const Packet& p) {
  uint32_t differsAt = UINT32_MAX;
  switch (p.Type) {
    case PacketType::Input: AcceptInput(net.Steps, p); break;
    case PacketType::Hash:
      if (AcceptHash(net.Steps, p, differsAt) && differsAt != UINT32_MAX) OutOfStep(net, runner, pc, differsAt);
      break;
    case PacketType::Pause:
      if (TakePause(net.Pause, p.Paused, Seat(p.By), p.Tick)) ShowPause(net);
      break;
    case PacketType::Bye:
      if (p.Reason == uint8_t(ByeReason::Desync)) {
        OutOfStep(net, runner, pc, p.Tick);
      } else if (net.Now == NetPlay::Phase::Playing) {
        // Keys it sent before leaving are still played.
        net.Now = NetPlay::Phase::PeerLeft;
      }
      break;
    default: break;  // handshake packets have no place in a session
  }
}

void TakeEvent(NetPlay& net, HostRunner& runner, Pc& pc, ENetEvent& e) {
  switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT:
      // A third machine: this one is taken.
      if (e.peer != net.Link.Peer) {
        Packet refuse;
        refuse.Type = PacketType::Refuse;
        refuse.Reason = uint8_t(RefuseReason::Busy);
        SetVersion(refuse, DREDMOLE_VERSION);
        SendTo(e.peer, refuse);
        enet_peer_disconnect_later(e.peer, 0);
      }
      break;
    case ENET_EVENT_TYPE_RECEIVE: {
      Packet p;
      if (!ReadEventPacket(e, p) || e.peer != net.Link.Peer) break;
      net.LastHeardMs = enet_time_get();
      TakePacket(net, runner, pc, p);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
      if (e.peer != net.Link.Peer) break;
      net.Link.Peer = nullptr;
      if (net.Now == NetPlay::Phase::Playing)
        EndSession(net, runner, pc, "the other player's machine stopped answering; the session is over");
      break;
    case ENET_EVENT_TYPE_NONE: break;
  }
}

void ServeNetwork(NetPlay& net, HostRunner& runner, Pc& pc, int ms) {
  if (!net.Link.Host) return;
  ENetEvent e;
  int got = enet_host_service(net.Link.Host, &e, enet_uint32(ms));
  while (got > 0) {
    TakeEvent(net, runner, pc, e);
    got = enet_host_service(net.Link.Host, &e, 0);
  }
  WatchSilence(net, runner, pc);
}

void ApplyKeys(Pc& pc, const TickKeys& keys) {
  for (int i = 0; i < keys.Count; ++i) QueueKey(pc.Keyboard, keys.Keys[i].Make, keys.Keys[i].Extended, keys.Keys[i].Down);
}

// The fingerprint of the state as the tick begins, before its keys.
void Fingerprint(NetPlay& net, HostRunner& runner, Pc& pc, uint32_t tick) {
  if (tick == net.PerturbAt) pc.Mem.TextScreen()[0] ^= 0x01;
  if (tick % Lockstep::HashEvery != 0 || !runner.Game || !net.Link.Peer) return;
  Packet p;
  p.Type = PacketType::Hash;
  p.Tick = tick;
  p.Hash = HashMatchState(*runner.Game, runner.Game->ActiveRound);
  SendTo(net.Link.Peer, p);
  const uint32_t differsAt = NoteLocalHash(net.Steps, tick, p.Hash);
  if (differsAt != UINT32_MAX) OutOfStep(net, runner, pc, differsAt);
}

bool HasPress(const TickKeys& keys) {
  for (int i = 0; i < keys.Count; ++i)
    if (keys.Keys[i].Down) return true;
  return false;
}

void NoteWhosePress(NetPlay& net, const TickPair& keys) {
  const TickKeys& local = net.Steps.Me == Seat::Blue ? *keys.First : *keys.Second;
  const TickKeys& remote = net.Steps.Me == Seat::Blue ? *keys.Second : *keys.First;
  if (HasPress(local))
    net.LastPressWasPeers = false;
  else if (HasPress(remote))
    net.LastPressWasPeers = true;
}

bool Running(const NetPlay& net) { return net.Now != NetPlay::Phase::Over; }

}  // namespace

bool TakePause(SharedPause& pause, bool on, Seat by, uint32_t number) {
  const bool newer = int32_t(number - pause.Number) > 0 || (number == pause.Number && by == Seat::Blue);
  if (!newer || (on == pause.On && by == pause.By && number == pause.Number)) return false;
  pause = SharedPause{on, by, number};
  return true;
}

void StartNetPlay(NetPlay& net, Seat seat, const Agreement& agreed) {
  net.Agreed = true;
  StartLockstep(net.Steps, seat, agreed.Delay);
  net.LastHeardMs = net.LastSendMs = enet_time_get();
  net.TitleText = std::string("DREDMOLE - ") + (seat == Seat::Blue ? "BLUE" : "GREEN") + ", input delay " +
                  std::to_string(agreed.Delay) + (agreed.Delay == 1 ? " tick" : " ticks");
}

PitTime NetPlay::NextTime() const {
  return Running(*this) ? std::max(StartOfTick(Steps.Applied), TickPhase) - TickPhase : PitNever;
}

// The lockstep's ticks start where the PC's own timer ticks do, so that the
// program's waits and the session's tick starts are one wake-up, not two.
void NetPlay::ApplyBeforeStart(HostRunner&, Pc& pc) { TickPhase = pc.ClockStartTimeOfDay % PitUnitsPerTick; }

void NetPlay::ApplyDue(HostRunner& runner, Pc& pc, PitTime now) {
  while (Running(*this) && StartOfTick(Steps.Applied) <= now + TickPhase && Steps.Applied < Steps.RemoteKnown) {
    Fingerprint(*this, runner, pc, Steps.Applied);
    if (!Running(*this)) return;
    const TickPair keys = KeysOfNextTick(Steps);
    ApplyKeys(pc, *keys.First);
    ApplyKeys(pc, *keys.Second);
    NoteWhosePress(*this, keys);
    FinishTick(Steps);
  }
  if (Running(*this)) SendFinalTicks(*this, now + TickPhase);
}

void NetPlay::QuitAt(HostRunner& runner) {
  if (Now == Phase::Over) return;
  // What this side has made final still reaches the other, then the goodbye.
  SendFinalTicks(*this, runner.Clock + TickPhase);
  SendBye(*this, ByeReason::Left, 0);
  Now = Phase::Over;
  NoticeText.clear();  // this side left: nothing to tell its own player
}

void NetPlay::Ended(HostRunner& runner, const Pc&, int) {
  // The program ended by itself on both machines; when the other player's key did it, they left.
  if (Now == Phase::PeerLeft || (Now == Phase::Playing && LastPressWasPeers)) {
    runner.WriteError("dredmole: the other player left\n");
    QuitAt(runner);
    NoticeText = "The other player left.";
  }
  if (Now != Phase::Over) QuitAt(runner);
  CloseLink(Link, 3000, Farewell.Type == PacketType::Bye ? &Farewell : nullptr);
}

void NetPlay::Attach(HostRunner& runner) {
  AddInput(runner, *this);
  AddWatcher(runner, *this);
}

void NetPlay::LocalKey(HostRunner& runner, uint8_t make, bool extended, bool down) {
  if (Now == Phase::Playing && make != 0 && make < 0x60) AddLocalKey(Steps, runner.Clock + TickPhase, KeyEvent{make, extended, down});
}

void NetPlay::Serve(HostRunner& runner, Pc& pc) {
  if (!Running(*this)) return;
  SendFinalTicks(*this, runner.Clock + TickPhase);
  ServeNetwork(*this, runner, pc, 0);
}

int NetPlay::Socket() const { return Link.Host ? int(Link.Host->socket) : -1; }

int NetPlay::ServeWithinMs() const {
  if (!Running(*this)) return INT32_MAX;
  const enet_uint32 now = enet_time_get(), since = now - LastSendMs, every = SendEveryMs(*this, now);
  return int(since >= every ? 0 : every - since);
}

void NetPlay::TogglePause() {
  if (Now != Phase::Playing) return;
  Pause = SharedPause{!Pause.On, Steps.Me, Pause.Number + 1};
  ShowPause(*this);
  SendPause(*this);
}

bool NetPlay::MayReach(HostRunner& runner, Pc& pc, PitTime until, int ms) {
  if (!Running(*this)) return true;
  SendFinalTicks(*this, runner.Clock + TickPhase);
  ServeNetwork(*this, runner, pc, KnownThrough(Steps, until + TickPhase) ? 0 : ms);
  Stalled = !KnownThrough(Steps, until + TickPhase);
  if (!Running(*this) || !Stalled) return true;
  if (Now == Phase::PeerLeft) EndSession(*this, runner, pc, "the other player left");
  return Now == Phase::Over;
}

int NetPlay::AwaitPeer(const std::function<bool(const std::string&)>& show, std::string& error) {
  return Agreed ? 0 : AwaitPeerOf(*this, show, error);
}
