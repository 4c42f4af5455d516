#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "netplay/net_faults.h"
#include "session/options.h"
#include "session/replay/replay_session.h"
#include "session/script.h"
#include "session/output/wav_recorder.h"
#include "platform/pc.h"

struct ComputerPlayers;
struct PeerGate;

// Everything a run is made of besides its host, turned out of the options
// once: the script, a WAV recording, a recording or a replay, the computer
// players, the other machine, and who holds which seat. Every host (headless,
// window, page) builds its session here and supplies only its clock, its
// devices and its picture.
struct Session {
  // As the session settled them: a replay's or the host machine's settings win;
  // Options.Machine is the PC the session runs on.
  HostOptions Options;
  std::vector<ScriptAction> Script;
  std::unique_ptr<ReplayParts> Replay = std::make_unique<ReplayParts>();
  std::unique_ptr<WavRecorder> Wav;
  std::unique_ptr<ComputerPlayers> Computers;
  std::unique_ptr<PeerGate> Peer;  // network play: the other machine, or a room's players for a spectator
  NetFaults Faults;                   // set before OpenSession by a test build only
  Session();
  ~Session();
};

// Loads and opens what the options name, meets the other machine and settles
// the PC's settings. `ownClock` is this machine's start time when no --clock
// is given. Returns 0, or the exit status with one line for stderr in `error`.
int OpenSession(Session& session, const HostOptions& options, const DateTime& ownClock, std::string& error);
// Joins the session's parts to a host's runner and gives each seat its holder.
void JoinSession(Session& session, HostRunner& runner);
// A host with a window meets the other player once its window is open, `show`
// telling what it waits for and whether to go on: 0, or NetworkFailed with `error`.
int MeetInWindow(Session& session, HostRunner& runner, const std::function<bool(const std::string&)>& show,
                 std::string& error);
// The exit status once the WAV, the replay and the network have had their say.
int FinishSession(Session& session, Pc& pc, HostRunner& runner, int status);

// Who holds each seat, as the options say.
SessionSeats SeatsOf(const HostOptions& options, bool replaying, bool networked);

// Meets the other machine (--host, --join); 0 or NetworkFailed with `error`.
int OpenPeerSession(Session& session, const DateTime& ownClock, std::string& error);
