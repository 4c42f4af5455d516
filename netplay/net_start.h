#pragma once
#include <functional>
#include <string>

#include "netplay/meet_start.h"
#include "netplay/net_play.h"
#include "session/options.h"

// Without a window there is nobody to give up waiting for the other player:
// a headless run gives up by itself after this long.
constexpr uint32_t HeadlessGiveUpMs = 30000;

// The host before the other player came: what it offers, and what its window says meanwhile.
struct HostWait {
  StartSettings Start;
  RoundRules Asked;  // --net-mode and --input-delay
  std::string Text;
  uint32_t GiveUpMs = 0;
  uint16_t Port = 0;  // waiting at its own address: the port it announces on its network
  std::unique_ptr<MeetPlan> Meet;  // its room, opened once its window shows the code
};

// Connects the two machines as the options ask (--host or --join), and makes
// the options those of the shared session: the host's clock, memory and
// adapter. `ownClock` is the clock this machine would start from alone.
// Returns 0, or HostStatus::NetworkFailed with `error` saying why.
int OpenNetSession(NetPlay& net, HostOptions& options, const DateTime& ownClock, std::string& error);
// The version this side says in its handshake (another only in a test build).
const char* AnnouncedVersion(const NetPlay& net);

// The session as agreed, on a link whose handshake is done: lockstep
// everywhere, rollback in rounds unless the host asked otherwise.
void StartAgreed(NetPlay& net, Seat seat, const Agreement& agreed);
// Takes the host's machine settings, saying where this machine's own differ.
void AdoptHostSettings(HostOptions& options, const StartSettings& host);
// The host's two steps, for a window that shows the wait: listening (the
// options take the session's clock), then waiting for the other player with
// `show` asked, a tenth of a second apart at most, to show `text` and say
// whether to go on. Both return as OpenNetSession does.
int ListenForPeer(NetPlay& net, HostOptions& options, const DateTime& ownClock, std::string& error);
int WaitForPlayerOf(NetPlay& net, const std::function<bool(const std::string& text)>& show, std::string& error);
