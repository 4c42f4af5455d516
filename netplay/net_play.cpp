#include "netplay/net_play.h"

#include <algorithm>

#include "netplay/net_notices.h"
#include "netplay/net_start.h"
#include "netplay/rollback.h"
#include "platform/pc.h"
#include "session/fingerprint.h"
#include "game/state/program.h"

namespace {

// While this side waits for the other's keys, the keys the other has not
// confirmed go again this often (it may be waiting for them: a lost batch
// must not stall both for long); otherwise every tick's batch repeats them
// anyway, and a batch now and then says that this side is still there.
constexpr uint32_t ResendMs = 20, HeartbeatMs = 250;

uint32_t SendEveryMs(const NetPlay& net, uint32_t now) {
  const bool unconfirmed = net.Steps.PeerKnown < net.Steps.LocalSent;
  return net.Stalled && unconfirmed && now - net.LastHeardMs < HeartbeatMs ? ResendMs : HeartbeatMs;
}

// Agreed and not over.
bool Running(const NetPlay& net) { return net.Mode && net.Stage != NetPlay::Progress::Over; }

// The tick as which the session ends on both sides, once a player left; UINT32_MAX before.
// When both left at once, the earlier: each has the other's keys before it.
uint32_t EndTick(const NetPlay& net) {
  return std::min(net.QuitTick, net.Stage == NetPlay::Progress::PeerLeft ? net.PeerFinal : UINT32_MAX);
}

// The tick whose keys the clock stands before while the session is paused;
// UINT32_MAX when it is not, and once a player left (both go on to the end).
uint32_t PauseTick(const NetPlay& net) {
  return net.Pause.On && EndTick(net) == UINT32_MAX ? net.Pause.At : UINT32_MAX;
}

// Whether the pause keeps the clock from reaching `until`.
bool HeldByPause(const NetPlay& net, PitTime until) {
  const uint32_t tick = PauseTick(net);
  return tick != UINT32_MAX && until >= ApplyTimeOf(net.Steps, tick);
}

// The link's round trip is measured this often, apart from the key batches.
constexpr uint32_t PingEveryMs = 500;

void SendPing(NetPlay& net, uint32_t now) {
  if (net.Link.Peer == NoPeer || now - net.Pings.LastMs < PingEveryMs) return;
  Packet p;
  p.Type = PacketType::Ping;
  p.Stamp = now;
  SendTo(net.Link, p);
  net.Pings.LastMs = now;
}

// A ping is answered with its stamp moved on by the time it waited here, so
// that the asker's measure is the link's alone.
void TakePing(NetPlay& net, const Packet& p) {
  if (p.Type == PacketType::Ping && net.Link.Peer != NoPeer) {
    Packet pong = p;
    pong.Type = PacketType::Pong;
    pong.Stamp = p.Stamp + LastArrivalMsAgo(net.Link);
    SendTo(net.Link, pong);
  }
  if (p.Type != PacketType::Pong) return;
  const uint32_t now = NowMs(net.Link);
  const uint32_t ms = now - LastArrivalMsAgo(net.Link) - p.Stamp;
  if (ms >= 60000) return;
  RoundTripMeter::Measure& slot = net.Pings.Measured[net.Pings.Next++ % 3];
  slot = {std::max<uint32_t>(ms, 1), now};
}

// The least of the last second's measures: pings that waited out a stop of
// the other side are answered all at once, and those before the newest read long.
uint32_t RoundTripMs(const NetPlay& net) {
  const uint32_t now = NowMs(net.Link);
  uint32_t best = 0;
  for (const RoundTripMeter::Measure& r : net.Pings.Measured)
    if (r.Ms != 0 && now - r.AtMs <= 2 * PingEveryMs + 200 && (best == 0 || r.Ms < best)) best = r.Ms;
  // None lately (the other side stopped): the last one measured.
  const uint32_t newest = net.Pings.Measured[(net.Pings.Next + 2) % 3].Ms;
  if (best == 0) best = newest;
  return best != 0 || net.Link.Peer == NoPeer ? best : net.Link.Net->RoundTripMs(net.Link.Peer);
}

// New final ticks go at once; unconfirmed ones again now and then.
void SendFinalTicks(NetPlay& net, PitTime clock) {
  if (net.Link.Peer == NoPeer) return;
  // Once this side's player left, no tick from the end on becomes final.
  // While paused, none from the pause's tick on: the other side stands before it too.
  const bool fresh = net.QuitTick == UINT32_MAX && FinishLocalTicks(net.Steps, clock, PauseTick(net));
  if (fresh && net.Path) net.Path->TicksFinal(net.Steps);
  const uint32_t now = NowMs(net.Link);
  if (!fresh && now - net.LastSendMs < SendEveryMs(net, now)) return;
  Packet p;
  MakeInput(net.Steps, p);
  SendTo(net.Link, p);
  net.LastSendMs = now;
  SendPing(net, now);
}

// The final ticks the other side has not confirmed, reliably: the last loose
// batch may be lost or overtaken by the goodbye, and none comes after it.
void SendLastTicks(NetPlay& net) {
  if (net.Link.Peer == NoPeer) return;
  Packet p;
  for (uint32_t t = net.Steps.PeerKnown; t < net.Steps.LocalSent; t += Packet::MaxTicks) {
    MakeInputFrom(net.Steps, t, p);
    SendTo(net.Link, p, Delivery::Reliable);
  }
}

void SendBye(NetPlay& net, ByeReason why, uint32_t tick) {
  if (net.Link.Peer == NoPeer) return;
  Packet p;
  p.Type = PacketType::Bye;
  p.Reason = uint8_t(why);
  p.Tick = tick;
  SendTo(net.Link, p);
  SendTo(net.Link, p, Delivery::ExtraCopy);
  net.Link.Net->Flush();
  // The goodbye must beat the silence rule even when the reliable copy's resends are slow.
  net.Farewell = p;
}

void EndSession(NetPlay& net, HostRunner& runner, Pc& pc, const std::string& message) {
  if (net.Stage == NetPlay::Progress::Over) return;
  net.Stage = NetPlay::Progress::Over;
  runner.WriteError("dredmole: " + message + "\n");
  net.NoticeText = net_notices::AsNotice(message);
  pc.QuitRequested = true;
}

void ShowPause(NetPlay& net) {
  if (net.Stage != NetPlay::Progress::Playing) return;
  const bool mine = net.Pause.By == net.Steps.Me;
  net.NoticeText = net.Pause.On ? net_notices::Paused(net.Pause.By, mine) : std::string();
}

void SendPause(NetPlay& net) {
  if (net.Link.Peer == NoPeer) return;
  const Packet p = PausePacket(net.Pause);
  SendTo(net.Link, p);
  SendTo(net.Link, p, Delivery::ExtraCopy);  // sooner, when the reliable one waits for resends
  net.Link.Net->Flush();
}

const char* GoneText(const NetPlay& net) {
  const char* why = net.Path ? net.Path->WhyGone() : nullptr;
  return why ? why : net_notices::MachineGone;
}

// A pause from the other side: ticks played on a guess from its tick on are
// played again up to it, so that both stand at the same place.
void PauseTaken(NetPlay& net) {
  if (net.Pause.On) {
    ++net.Pauses;
    net.Mode->PlayAgainFrom(net.Steps, net.Pause.At);
  }
  ShowPause(net);
}

// Nothing at all from the other side, keys or heartbeats, for too long.
void WatchSilence(NetPlay& net, HostRunner& runner, Pc& pc) {
  if (net.Stage == NetPlay::Progress::Over || NowMs(net.Link) - net.LastHeardMs <= SilenceMs) return;
  EndSession(net, runner, pc, GoneText(net));
  // Nobody is there to say goodbye to.
  if (net.Link.Peer != NoPeer) net.Link.Net->Part(net.Link.Peer, Parting::Reset);
  net.Link.Peer = NoPeer;
}

void OutOfStep(NetPlay& net, HostRunner& runner, Pc& pc, uint32_t tick) {
  SendBye(net, ByeReason::Desync, tick);
  net.Result = HostStatus::Desynced;
  EndSession(net, runner, pc, net_notices::OutOfStep(tick));
}

void SendHash(NetPlay& net, HostRunner& runner, Pc& pc, uint32_t tick, uint64_t hash) {
  Packet p;
  p.Type = PacketType::Hash;
  p.Tick = tick;
  p.Hash = hash;
  SendTo(net.Link, p);
  const uint32_t differsAt = NoteLocalHash(net.Steps, tick, p.Hash);
  if (differsAt != UINT32_MAX) OutOfStep(net, runner, pc, differsAt);
}

// Fingerprints of guessed states go once the guesses are known to be right.
void SendHeldHashes(NetPlay& net, HostRunner& runner, Pc& pc) {
  uint32_t tick = 0;
  uint64_t hash = 0;
  while (Running(net) && net.Mode->NextFinalHash(net.Steps, tick, hash))
    if (net.Link.Peer != NoPeer) SendHash(net, runner, pc, tick, hash);
}

void TakeInput(NetPlay& net, HostRunner& runner, Pc& pc, const Packet& p) {
  const uint32_t before = net.Steps.RemoteKnown;
  if (!AcceptInput(net.Steps, p)) return;
  net.Mode->KeysCame(net.Steps, before);
  SendHeldHashes(net, runner, pc);
}

void TakePacket(NetPlay& net, HostRunner& runner, Pc& pc, const Packet& p) {
  uint32_t differsAt = UINT32_MAX;
  switch (p.Type) {
    case PacketType::Input: TakeInput(net, runner, pc, p); break;
    case PacketType::Hash:
      if (AcceptHash(net.Steps, p, differsAt) && differsAt != UINT32_MAX) OutOfStep(net, runner, pc, differsAt);
      break;
    case PacketType::Pause:
      if (TakePausePacket(net.Pause, p)) PauseTaken(net);
      break;
    case PacketType::Bye:
      if (p.Reason == uint8_t(ByeReason::Desync)) {
        OutOfStep(net, runner, pc, p.Tick);
      } else if (net.Stage == NetPlay::Progress::Playing) {
        // Keys it sent before leaving are still played, also those the goodbye overtook.
        net.Stage = NetPlay::Progress::PeerLeft;
        net.PeerFinal = p.Tick;
        // Ticks played on a guess beyond the end are played again up to it.
        net.Mode->PlayAgainFrom(net.Steps, p.Tick);
      }
      break;
    case PacketType::Ping:
    case PacketType::Pong: TakePing(net, p); break;
    default: break;  // the rest of the handshake has no place in a session
  }
}

void TakeEvent(NetPlay& net, HostRunner& runner, Pc& pc, const TransportEvent& e) {
  switch (e.What) {
    case TransportEvent::Kind::Connected:
      // A third machine: this one is taken.
      if (e.Peer != net.Link.Peer) {
        Packet refuse;
        refuse.Type = PacketType::Refuse;
        refuse.Reason = uint8_t(RefuseReason::Busy);
        SetVersion(refuse, NetVersion);
        SendTo(*net.Link.Net, e.Peer, refuse);
        net.Link.Net->Part(e.Peer, Parting::Later);
      }
      break;
    case TransportEvent::Kind::Received: {
      Packet p;
      if (!ReadEventPacket(e, p) || e.Peer != net.Link.Peer) break;
      net.LastHeardMs = NowMs(net.Link);
      TakePacket(net, runner, pc, p);
      break;
    }
    case TransportEvent::Kind::Gone:
      if (e.Peer != net.Link.Peer) break;
      net.Link.Peer = NoPeer;
      if (net.Stage == NetPlay::Progress::Playing) EndSession(net, runner, pc, GoneText(net));
      break;
    case TransportEvent::Kind::None: break;
  }
}

void ServeNetwork(NetPlay& net, HostRunner& runner, Pc& pc, int ms) {
  if (!net.Link.Net) return;
  TransportEvent e;
  int got = net.Link.Net->Poll(e, uint32_t(ms));
  while (got > 0) {
    TakeEvent(net, runner, pc, e);
    got = net.Link.Net->Poll(e, 0);
  }
  WatchSilence(net, runner, pc);
}

void ApplyKeys(Pc& pc, const TickKeys& keys) {
  for (int i = 0; i < keys.Count; ++i) QueueKey(pc.Keyboard, keys.Keys[i].Make, keys.Keys[i].Extended, keys.Keys[i].Down);
}

// The fingerprint of the state as the tick begins, before its keys; a guessed
// state's is held until the guesses are known to be right.
void Fingerprint(NetPlay& net, HostRunner& runner, Pc& pc, uint32_t tick) {
  if (net.Faults.AtTick && !net.Mode->Rerunning()) net.Faults.AtTick(net.Faults.Context, pc, tick);
  if (tick % Lockstep::HashEvery != 0 || !runner.Game || net.Link.Peer == NoPeer) return;
  const uint64_t hash = StateFingerprint(*runner.Game, runner.Game->ActiveRound);
  if (net.Mode->Final(net.Steps, tick)) return SendHash(net, runner, pc, tick, hash);
  net.Mode->Hold(tick, hash);
}

// The host looks for the joiner's start no longer than two round trips and this.
constexpr uint32_t LevelingSpareMs = 1000;

// The joiner's clock starts as the host's welcome reaches it, some way
// behind the host's. The host reckons that start from the joiner's first
// keys (sent as its clock enters tick 1, half a round trip before they came)
// and holds its clock once by the difference: both then run level, and each
// player's keys show on both machines at the same moment.
bool HeldAtStart(NetPlay& net, PitTime until) {
  NetPlay::Leveling& l = net.Level;
  if (l.GiveUpMs == 0) return false;
  const uint32_t now = NowMs(net.Link);
  if (l.PeerStartMs == 0 && net.Steps.RemoteKnown > l.FromKnown) {
    const uint32_t ago = net.Link.Net ? net.Link.Net->LastArrivalMsAgo() : 0;
    const uint32_t sent = l.HalfTripMs + ago +
                          uint32_t(MillisecondsFromPit(ApplyTimeOf(net.Steps, 1)));
    l.PeerStartMs = std::max(1u, now - sent);
  }
  const bool ahead =
      l.PeerStartMs != 0 && int32_t(now - l.PeerStartMs - uint32_t(MillisecondsFromPit(until))) < 0;
  if (int32_t(now - l.GiveUpMs) < 0 && (l.PeerStartMs == 0 || ahead)) return l.PeerStartMs != 0;
  l.GiveUpMs = 0;
  return false;
}

// The time before which the state must be confirmed: a snapshot, a recording's checkpoint.
bool MustConfirm(const NetPlay& net, const HostRunner& runner, PitTime until) {
  return until >= runner.Player.NextTime() || (net.ConfirmBy != nullptr && until >= *net.ConfirmBy);
}

// Whether the clock may reach `until`: the other side's keys of every tick
// begun by then are known, or the next one may be played on a guess.
bool Reachable(NetPlay& net, const HostRunner& runner, PitTime until) {
  const Lockstep& s = net.Steps;
  // The end is reached on the confirmed keys of the ticks before it; nothing beyond.
  const uint32_t end = EndTick(net);
  if (end != UINT32_MAX && KeyTickOf(s, until) >= end)
    return KeyTickOf(s, until) == end && s.RemoteKnown >= end && net.Mode->WrongAt() == TickPolicy::NoTick;
  // Paused, or the host's start: a wait that its end ends, not one to make up.
  if (HeldByPause(net, until) || HeldAtStart(net, until)) {
    net.ConfirmWait = false;
    return false;
  }
  return net.Mode->MayReach(s, runner, until, MustConfirm(net, runner, until), net.ConfirmWait);
}

// A wait for the other side's keys is told as soon as it outlasts a tick (the picture missed a frame).
constexpr uint32_t WaitShownAfterMs = (PitUnitsPerTick * 1000 + PitHz - 1) / PitHz;

// Once a second (its figures), and as soon as a wait for the other side is told or ends.
void RefreshNetTitle(NetPlay& net, bool stalled) {
  const uint32_t now = NowMs(net.Link);
  const bool wasShown = net.Titles.WaitShown;
  if (stalled && net.Titles.StalledSinceMs == 0) net.Titles.StalledSinceMs = now == 0 ? 1 : now;
  if (!stalled) net.Titles.StalledSinceMs = 0;
  net.Titles.WaitShown = net.Titles.StalledSinceMs != 0 && now - net.Titles.StalledSinceMs >= WaitShownAfterMs;
  const bool figuresDue = now - net.Titles.MadeMs >= 1000;
  if (!figuresDue && net.Titles.WaitShown == wasShown) return;
  const Rollback* guesses = net.Mode->Guesses();
  const uint64_t corrections = guesses ? guesses->Corrections : 0;
  net.Titles.Text = net_notices::Title(net.Titles.Base, guesses, corrections - net.Titles.Corrections, RoundTripMs(net),
                                     net.Titles.WaitShown);
  if (figuresDue) {
    net.Titles.Corrections = corrections;
    net.Titles.MadeMs = now;
  }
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

}  // namespace

void StartNetPlay(NetPlay& net, Seat seat, const Agreement& agreed, int roundDelay) {
  net.Waiting.reset();
  StartLockstep(net.Steps, seat, agreed.Delay);
  net.LastHeardMs = net.LastSendMs = NowMs(net.Link);
  net.Level = NetPlay::Leveling{};
  if (seat == Seat::Blue) {
    net.Level.HalfTripMs = agreed.RoundTripMs / 2;
    net.Level.FromKnown = net.Steps.RemoteKnown;
    net.Level.GiveUpMs = std::max(1u, net.LastHeardMs + 2 * agreed.RoundTripMs + LevelingSpareMs);
  }
  net.Mode = MakeTickPolicy(roundDelay, agreed.Delay);
  const uint32_t shown = roundDelay >= 0 ? uint32_t(roundDelay) : agreed.Delay;
  net.Titles.Base = net_notices::TitleBase(seat, shown);
  net.Titles.Text = net.Titles.Base;
}

NetPlay::NetPlay() = default;
NetPlay::~NetPlay() = default;

void NetPlay::Joined(HostRunner& runner, const PitTime* confirmBy) {
  ConfirmBy = confirmBy;
  Mode->Joined(runner, Steps, *this, *this);
}

PitTime NetPlay::NextTime() const { return Running(*this) ? ApplyTimeOf(Steps, Steps.Applied) : PitNever; }

void NetPlay::ApplyDue(HostRunner& runner, Pc& pc, PitTime now) {
  while (Running(*this) && ApplyTimeOf(Steps, Steps.Applied) <= now) {
    // Both sides end here, before the tick's keys.
    if (Steps.Applied == EndTick(*this)) {
      if (QuitTick != UINT32_MAX) {
        pc.QuitRequested = true;
        return;
      }
      // The side that left waits for this side's keys up to here: the last loose batch may be lost.
      SendFinalTicks(*this, now);
      SendLastTicks(*this);
      EndSession(*this, runner, pc, net_notices::OtherLeft);
      return;
    }
    const bool known = Steps.Applied < Steps.RemoteKnown;
    if (!known && !Mode->Cleared(Steps)) break;
    Fingerprint(*this, runner, pc, Steps.Applied);
    if (!Running(*this)) return;
    const TickPair keys = KeysOfNextTick(Steps);
    const bool mine = Steps.Me == Seat::Blue;
    // A guess: the other side holds what it held, so its keys add nothing.
    if (known || mine) ApplyKeys(pc, *keys.First);
    if (known || !mine) ApplyKeys(pc, *keys.Second);
    if (known) NoteWhosePress(*this, keys);
    Mode->Played(Steps, known);
  }
  if (Running(*this)) SendFinalTicks(*this, now);
}

void NetPlay::Waited(HostRunner& runner, Pc& pc) {
  if (Running(*this)) Mode->Waited(Steps, runner, pc);
}

void NetPlay::PhaseChanged(HostRunner&, ProgramPhase, ProgramPhase to) { Steps.Delay = Mode->DelayIn(to); }

void NetPlay::QuitAt(HostRunner& runner) {
  if (Stage == Progress::Over) return;
  // What this side has made final still reaches the other, then the goodbye.
  SendFinalTicks(*this, runner.Clock);
  SendLastTicks(*this);
  SendBye(*this, ByeReason::Left, Steps.LocalSent);
  Stage = Progress::Over;
  NoticeText.clear();  // this side left: nothing to tell its own player
}

void NetPlay::Ended(HostRunner& runner, const Pc&, int) {
  // The program ended by itself on both machines; when the other player's key did it, they left.
  if (Stage == Progress::PeerLeft || (Stage == Progress::Playing && LastPressWasPeers)) {
    runner.WriteError(std::string("dredmole: ") + net_notices::OtherLeft + "\n");
    QuitAt(runner);
    NoticeText = net_notices::AsNotice(net_notices::OtherLeft);
  }
  if (Stage != Progress::Over) QuitAt(runner);
  if (Path) Path->Close();
  if (const Rollback* guesses = Mode->Guesses()) runner.WriteError(net_notices::RollbackSummary(*guesses));
  CloseLink(Link, 3000, Farewell.Type == PacketType::Bye ? &Farewell : nullptr);
}

void NetPlay::Attach(HostRunner& runner) {
  runner.Route.Gate = this;
  AddInput(runner, *this);
  AddWatcher(runner, *this);
}

void NetPlay::LocalKey(HostRunner& runner, uint8_t make, bool extended, bool down) {
  if (Stage == Progress::Playing && make != 0 && make < 0x60) AddLocalKey(Steps, runner.Clock, KeyEvent{make, extended, down});
}

void NetPlay::Serve(HostRunner& runner, Pc& pc) {
  if (!Running(*this)) return;
  SendFinalTicks(*this, runner.Clock);
  ServeNetwork(*this, runner, pc, 0);
}

int NetPlay::Socket() const { return Link.Net ? Link.Net->Socket() : -1; }

int NetPlay::ServeWithinMs() const {
  if (!Running(*this)) return INT32_MAX;
  const uint32_t now = NowMs(Link), since = now - LastSendMs, every = SendEveryMs(*this, now);
  const int send = int(since >= every ? 0 : every - since);
  // A wait about to be told wakes for it.
  if (Titles.StalledSinceMs == 0 || Titles.WaitShown) return send;
  const uint32_t waited = now - Titles.StalledSinceMs;
  return std::min(send, int(waited >= WaitShownAfterMs ? 0 : WaitShownAfterMs - waited));
}

void NetPlay::TogglePause(HostRunner& runner) {
  if (Stage != Progress::Playing) return;
  uint32_t at = Pause.At;
  if (!Pause.On) {
    // This side's first tick not final: the other side's clock is still before it.
    SendFinalTicks(*this, runner.Clock);
    at = std::max(Steps.LocalSent, Steps.Applied);
    ++Pauses;
  }
  ::TogglePause(Pause, Steps.Me, at);
  ShowPause(*this);
  SendPause(*this);
}

PitTime NetPlay::PauseStop(uint32_t& pause) const {
  pause = Pauses;
  // Every tick before it played on the other side's keys, none after.
  const bool final = Pauses > 0 && Steps.Applied == Pause.At && Steps.RemoteKnown >= Pause.At &&
                     Mode->WrongAt() == TickPolicy::NoTick;
  return final ? ApplyTimeOf(Steps, Pause.At) : PitNever;
}

bool NetPlay::MayReach(HostRunner& runner, Pc& pc, PitTime until, int ms) {
  if (!Running(*this)) return true;
  SendFinalTicks(*this, Mode->KeysClosedBy(runner.Clock, until));
  ServeNetwork(*this, runner, pc, Reachable(*this, runner, until) ? 0 : ms);
  // A late key that differs: back to before it, and this wait ends.
  if (Mode->GoBack(Steps, runner, pc)) return true;
  const bool reachable = !Running(*this) || Reachable(*this, runner, until);
  // Standing paused is no wait for the other machine.
  // Nor is the host's hold at the start, to come level with the joiner.
  const bool leveling = Level.GiveUpMs != 0 && Level.PeerStartMs != 0;
  const bool waits = !reachable && !HeldByPause(*this, until) && !leveling;
  RefreshNetTitle(*this, waits && Stage == Progress::Playing);
  Stalled = waits;
  if (reachable) return true;
  // Gone before all its keys came: the session ends here.
  if (Stage == Progress::PeerLeft && Link.Peer == NoPeer) EndSession(*this, runner, pc, net_notices::OtherLeft);
  return Stage == Progress::Over;
}

bool NetPlay::DefersQuit(HostRunner& runner, Pc&) {
  if (Stage == Progress::Over || Link.Peer == NoPeer) return false;
  if (QuitAskedMs == 0) QuitAskedMs = std::max<uint32_t>(NowMs(Link), 1);
  // The other side left first: this one ends where it does (and still sends its keys up to there).
  if (Stage == Progress::Playing && QuitTick == UINT32_MAX) {
    // What is final goes, then the goodbye naming the end: the first tick not final.
    SendFinalTicks(*this, runner.Clock);
    QuitTick = Steps.LocalSent;
    SendLastTicks(*this);
    SendBye(*this, ByeReason::Left, QuitTick);
  }
  // A machine that cannot get there (the other side's keys never come) ends where it is.
  return runner.Clock < ApplyTimeOf(Steps, EndTick(*this)) && NowMs(Link) - QuitAskedMs < SilenceMs;
}

PitTime NetPlay::HoldBack(HostRunner& runner, Pc& pc, PitTime until) {
  if (!Smooth || !Mode->Guesses() || !Running(*this)) return 0;
  const uint32_t tick = KeyTickOf(Steps, until);
  if (tick == HeldTick) return 0;
  HeldTick = tick;
  // What the other side said last, fresh; nothing goes out before the hold.
  ServeNetwork(*this, runner, pc, 0);
  if (!Running(*this) || HeldByPause(*this, until) || tick != Steps.Applied || KnownThrough(Steps, until) ||
      MustConfirm(*this, runner, until))
    return 0;
  return PitFromMilliseconds(Mode->HoldBackMs(Steps, runner));
}

int NetPlay::WaitForPlayer(const std::function<bool(const std::string&)>& show, std::string& error) {
  return Agreed() ? 0 : WaitForPlayerOf(*this, show, error);
}
