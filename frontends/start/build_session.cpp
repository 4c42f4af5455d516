#include "frontends/start/build_session.h"

#include "ai/computer_player.h"
#include "session/peer_gate.h"

Session::Session() = default;
Session::~Session() = default;

namespace {

bool Networked(const HostOptions& o) { return o.NetHost || !o.JoinAddress.empty() || o.Watch; }

// A recording's next checkpoint: a rollback session confirms its state before it.
const PitTime* ConfirmBy(const Session& s) {
  return s.Replay->Recording ? &s.Replay->Recorder.NextCheckpoint : nullptr;
}

}  // namespace

SessionSeats SeatsOf(const HostOptions& options, bool replaying, bool networked) {
  SessionSeats seats;
  seats.Replaying = replaying;
  seats.Networked = networked;
  for (int seat = 0; seat < TankSeats; ++seat) {
    if (replaying) seats.Tank[seat] = SeatHolder::Replay;
    else if (options.Computer[seat] != ComputerLevel::None) seats.Tank[seat] = SeatHolder::Computer;
  }
  // The host drives BLUE, the joiner GREEN; the other tank is the peer's. A
  // spectator drives nothing and sends nothing.
  if (networked) seats.Tank[options.NetHost ? 1 : 0] = SeatHolder::Peer;
  if (options.Watch) {
    seats.Tank[0] = seats.Tank[1] = SeatHolder::Peer;
    seats.Watching = true;
  }
  return seats;
}

int OpenSession(Session& s, const HostOptions& options, const DateTime& ownClock, std::string& error) {
  s.Options = options;
  HostOptions& o = s.Options;
  // A front end may hand the script over itself (the page takes it from its address).
  if (!o.ScriptPath.empty() && !LoadScript(o.ScriptPath, s.Script, error)) return HostStatus::BadInput;
  // --replay brings its own settings; --record writes down the ones this run starts from.
  if (!o.ReplayPath.empty() && !LoadReplayFor(o, s.Script, *s.Replay, error)) return HostStatus::BadInput;
  if (!o.WavPath.empty()) {
    s.Wav = std::make_unique<WavRecorder>();
    if (!OpenWavRecorder(*s.Wav, o.WavPath, o.Volume, error)) {
      error = "dredmole: " + error;
      return HostStatus::BadInput;
    }
  }
  // The two machines agree on the session before either PC starts.
  if (Networked(o)) {
    if (const int status = OpenPeerSession(s, ownClock, error)) return status;
  }
  // Without --clock a run starts at this machine's time, so every run is seeded anew.
  if (!o.ClockGiven) {
    o.Machine.Clock = ownClock;
    o.ClockGiven = true;
  }
  if (!o.RecordPath.empty()) {
    if (!OpenReplayRecorder(s.Replay->Recorder, o.RecordPath, o.Machine, error)) return HostStatus::OutputFailed;
    s.Replay->Recording = true;
  }
  return 0;
}

void JoinSession(Session& s, HostRunner& runner) {
  const HostOptions& o = s.Options;
  runner.Player.Actions = std::move(s.Script);
  runner.Player.OutDir = o.OutDir;
  runner.Wav = s.Wav.get();
  runner.Route.Seats = SeatsOf(o, s.Replay->Replaying, s.Peer != nullptr);
  // The script's key lines reach both machines through the session (ScriptPlayer).
  if (s.Peer) s.Peer->Attach(runner);
  if (!s.Replay->Replaying) s.Computers = AddComputerPlayers(runner, o);
  AttachReplayParts(runner, *s.Replay);
  if (s.Peer && s.Peer->Agreed()) s.Peer->Joined(runner, ConfirmBy(s));
}

int MeetInWindow(Session& s, HostRunner& runner, const std::function<bool(const std::string&)>& show,
                 std::string& error) {
  if (!s.Peer || s.Peer->Agreed()) return 0;
  if (const int status = s.Peer->WaitForPlayer(show, error)) return status;
  s.Peer->Joined(runner, ConfirmBy(s));
  return 0;
}

int FinishSession(Session& s, Pc& pc, HostRunner& runner, int status) {
  if (s.Peer && s.Peer->Status() != 0) status = s.Peer->Status();
  status = FinishWav(s.Wav.get(), pc, runner.Clock, status);
  return FinishReplay(*s.Replay, runner, status);
}
