/*
 * Sets up a two-machine session: it makes a link, directly or through a meeting server, runs the
 * handshake as host or joiner, and starts the lockstep from what was agreed. The joiner copies the
 * host's clock, memory and adapter into its own options, so both machines start from the same
 * values. A step that fails closes the link and hands its reason to the caller. Two environment
 * variables let tests announce a different version or provoke a state difference.
 */
#include "host/net/net_start.h"

#include <cstdio>
#include <cstdlib>

#include "host/net/meet_start.h"

namespace {

// Tests make one side announce another version, or change its state at a tick.
const char* AnnouncedVersion() {
  const char* v = std::getenv("DREDMOLE_TEST_NET_VERSION");
  return v && *v ? v : DREDMOLE_VERSION;
}

// Unset or empty gives UINT32_MAX, the same value PerturbAt has by default.
uint32_t PerturbTick() {
  const char* v = std::getenv("DREDMOLE_TEST_DESYNC_TICK");
  return v && *v ? uint32_t(std::strtoul(v, nullptr, 10)) : UINT32_MAX;
}

std::string DateText(const DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%02u", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                t.Second, t.Hundredths);
  return text;
}

bool SameDate(const DateTime& a, const DateTime& b) {
  return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour && a.Minute == b.Minute &&
         a.Second == b.Second && a.Hundredths == b.Hundredths;
}

}  // namespace

// The joiner plays on the host's machine settings; it says so where its own differ.
void AdoptHostSettings(HostOptions& options, const StartSettings& host) {
  // The comparison has to come before the assignments below, which overwrite this machine's own
  // values. A clock is reported only if one was asked for, since otherwise there is no choice to
  // override.
  std::string differs;
  if (options.Adapter != host.Adapter) differs += " adapter code " + std::to_string(int(host.Adapter));
  if (options.FreeMemory != host.FreeMemory) differs += " memory " + std::to_string(host.FreeMemory);
  if (options.ClockGiven && !SameDate(options.Clock, host.Clock)) differs += " clock " + DateText(host.Clock);
  if (!differs.empty()) std::fprintf(stderr, "dredmole: using the host's settings instead of this machine's:%s\n",
                                     differs.c_str());
  options.Adapter = host.Adapter;
  options.FreeMemory = host.FreeMemory;
  options.Clock = host.Clock;
  options.ClockGiven = true;
}

namespace {

int Failed(NetPlay& net, std::string& error, const std::string& why) {
  error = why;
  CloseLink(net.Link, 500);
  return HostStatus::NetworkFailed;
}

}  // namespace

int OpenNetSession(NetPlay& net, HostOptions& options, const DateTime& ownClock, std::string& error) {
  Agreement agreed;
  Seat seat = Seat::Blue;
  Handshake outcome = Handshake::Failed;
  std::string why;
  // Through a meeting server the way is found first; the handshake is the same.
  const bool meeting = !options.MeetServer.empty();
  if (meeting && !MeetOtherPlayer(net, options, why)) return Failed(net, error, why);
  if (options.NetHost) {
    if (!meeting && !ListenOn(net.Link, options.Port, why)) return Failed(net, error, why);
    if (!meeting)
      std::fprintf(stderr, "dredmole: waiting for the other player on port %u (this machine: %s)\n",
                   unsigned(options.Port), LocalAddresses().c_str());
    // A clock given on the command line wins over the one this machine would start from alone.
    StartSettings start{options.ClockGiven ? options.Clock : ownClock, options.FreeMemory, options.Adapter};
    // Without a window there is nobody to give up waiting: a run of its own does.
    outcome = AwaitPeer(net.Link, start, AnnouncedVersion(), options.Headless ? 30000 : 0, agreed, why);
    // The clock offered to the joiner is also the one kept here: the tick phase below is computed
    // from options.Clock, and both sides have to get the same result.
    options.Clock = start.Clock;
    options.ClockGiven = true;
  } else {
    seat = Seat::Green;
    if (!meeting && !ConnectTo(net.Link, options.JoinAddress, options.Port, why)) return Failed(net, error, why);
    outcome = JoinHost(net.Link, AnnouncedVersion(), agreed, why);
    if (outcome == Handshake::Agreed) AdoptHostSettings(options, agreed.Start);
  }
  if (outcome != Handshake::Agreed) return Failed(net, error, why);
  // Lockstep mode passes -1. Otherwise a delay of 0 or more is used as it stands, so 0 counts as
  // given, and a negative one falls back to a delay derived from the agreed one.
  const int roundDelay = options.Mode == NetMode::Lockstep ? -1
                         : options.InputDelay >= 0    ? options.InputDelay
                                                      : int(RoundDelayFor(agreed.Delay));
  StartNetPlay(net, seat, agreed, roundDelay);
  // How far into a tick the starting time of day lies. It needs the shared clock, so it can only
  // be computed after the handshake.
  net.Steps.Phase = TimeOfDayPit(options.Clock) % PitUnitsPerTick;
  if (meeting) MeetSessionStarts(net, agreed);
  net.PerturbAt = PerturbTick();
  net.Smooth = !options.Headless;
  return 0;
}
