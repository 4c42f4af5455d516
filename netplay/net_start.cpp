#include "netplay/net_start.h"

#include <cstdio>

#include "netplay/lan_hosts.h"
#include "netplay/meet_start.h"
#include "netplay/meet_stream.h"
#include "netplay/rollback.h"

namespace {

// --join lan listens this long for a host before giving up.
constexpr uint32_t LanJoinWaitMs = 5000;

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

int Failed(NetPlay& net, std::string& error, const std::string& why) {
  error = why;
  CloseLink(net.Link, 500);
  return HostStatus::NetworkFailed;
}

// --net-mode and --input-delay: the session's, on the host's side.
RoundRules TakeChoices(NetPlay& net, const HostOptions& options) {
  RoundRules asked;
  asked.Lockstep = options.Mode == NetMode::Lockstep;
  asked.InputDelay = options.InputDelay < 0 ? RoundRules::FromRoundTrip : uint8_t(options.InputDelay);
  net.Smooth = !options.Headless;
  net.OwnName = options.PlayerName;
  return asked;
}

std::string RulesText(const RoundRules& r) {
  if (r.Lockstep) return "--net-mode lockstep";
  return "--net-mode rollback --input-delay " +
         (r.InputDelay == RoundRules::FromRoundTrip ? std::string("from the round trip") : std::to_string(r.InputDelay));
}

// The joiner plays rounds as the host does; it says so where its own choice differs.
void AdoptHostRounds(const RoundRules& own, const RoundRules& host) {
  if (host.Lockstep == own.Lockstep && (host.Lockstep || host.InputDelay == own.InputDelay)) return;
  std::fprintf(stderr, "dredmole: playing rounds as the host does (%s) instead of this machine's %s\n",
               RulesText(host).c_str(), RulesText(own).c_str());
}

// The host's wait: it offers this machine's settings, and the session starts
// from its clock, this run's PC too.
std::unique_ptr<HostWait> OwnWait(NetPlay& net, HostOptions& options, const DateTime& ownClock) {
  auto wait = std::make_unique<HostWait>();
  wait->Asked = TakeChoices(net, options);
  if (!options.ClockGiven) options.Machine.Clock = ownClock;
  options.ClockGiven = true;
  wait->Start = options.Machine;
  wait->GiveUpMs = options.Headless ? HeadlessGiveUpMs : 0;
  return wait;
}

// --join lan: the address and port of the first host of this version heard.
bool JoinedOnThisNetwork(HostOptions& options, const char* version, std::string& error) {
  std::fprintf(stderr, "dredmole: listening for a game on this network for up to %u s\n", unsigned(LanJoinWaitMs / 1000));
  LanHost host;
  if (!FindLanHost(LanJoinWaitMs, version, host, error)) return false;
  std::fprintf(stderr, "dredmole: joining %s at %s:%u, heard on this network\n",
               host.Name.empty() ? "a host" : host.Name.c_str(), host.Address.c_str(), unsigned(host.Port));
  options.JoinAddress = host.Address;
  options.Port = host.Port;
  return true;
}

}  // namespace

const char* AnnouncedVersion(const NetPlay& net) { return net.Faults.Version ? net.Faults.Version : NetVersion; }

void StartAgreed(NetPlay& net, Seat seat, const Agreement& agreed) {
  const RoundRules& r = agreed.Rounds;
  const int roundDelay = r.Lockstep                                 ? -1
                         : r.InputDelay != RoundRules::FromRoundTrip ? int(r.InputDelay)
                                                                     : int(RoundDelayFor(agreed.Delay));
  StartNetPlay(net, seat, agreed, roundDelay);
  net.Steps.TickOffset = TimeOfDayPit(agreed.Start.Clock) % PitUnitsPerTick;
  const std::string& theirs = agreed.Names[seat == Seat::Blue ? 1 : 0];
  if (!theirs.empty()) net.Titles.Text = net.Titles.Base += ", against " + theirs;
  if (net.Path) MeetSessionStarts(net, agreed);
  // A window shows it; a run without one says it here.
  std::fprintf(stderr, "dredmole: title: %s\n", net.Titles.Text.c_str());
}

// The joiner plays on the host's machine settings; it says so where its own differ.
void AdoptHostSettings(HostOptions& options, const StartSettings& host) {
  std::string differs;
  const char* adapter = AdapterNameOf(host.Adapter);
  if (options.Machine.Adapter != host.Adapter)
    differs += " adapter " + (adapter ? std::string(adapter) : "code " + std::to_string(int(host.Adapter)));
  if (options.Machine.FreeMemory != host.FreeMemory) differs += " memory " + std::to_string(host.FreeMemory);
  if (options.ClockGiven && !SameDate(options.Machine.Clock, host.Clock)) differs += " clock " + DateText(host.Clock);
  if (!differs.empty()) std::fprintf(stderr, "dredmole: using the host's settings instead of this machine's:%s\n",
                                     differs.c_str());
  options.Machine = host;
  options.ClockGiven = true;
}

int ListenForPeer(NetPlay& net, HostOptions& options, const DateTime& ownClock, std::string& error) {
  std::string why;
  auto wait = OwnWait(net, options, ownClock);
  // Through a meeting server the way is found first (in the window, when there
  // is one, which shows the room's code meanwhile); the handshake is the same.
  if (!options.MeetServer.empty()) {
    wait->Meet = std::make_unique<MeetPlan>(MeetPlanOf(options));
  } else {
    if (!ListenOn(net.Link, options.Port, why)) return Failed(net, error, why);
    std::fprintf(stderr, "dredmole: waiting for the other player on port %u (this machine: %s)\n",
                 unsigned(options.Port), LocalAddresses().c_str());
    wait->Text = net_notices::WaitingOnPort(options.Port, LocalAddresses());
    wait->Port = options.Port;
  }
  net.Waiting = std::move(wait);
  return 0;
}

int WaitForPlayerOf(NetPlay& net, const std::function<bool(const std::string&)>& show, std::string& error) {
  Agreement agreed;
  std::string why;
  HostWait& wait = *net.Waiting;
  // A host waiting at its own address says so to its network until someone joins.
  LanAnnouncer announcer;
  if (wait.Port != 0 && !StartAnnouncing(announcer, OwnAnnouncement(wait.Port, AnnouncedVersion(net), net.OwnName), why))
    std::fprintf(stderr, "dredmole: not announced on this network: %s\n", why.c_str());
  if (wait.Meet) {
    const bool met = MeetOtherPlayer(net, *wait.Meet, why, show);
    wait.Meet.reset();
    if (!met) return Failed(net, error, why);
  }
  const std::string text = wait.Text;
  const auto stillWaiting = [&] {
    AnnounceIfDue(announcer);
    return !show || show(text);
  };
  agreed.Rounds = wait.Asked;
  agreed.Names[0] = net.OwnName;
  const Handshake h = WaitForJoiner(net.Link, wait.Start, AnnouncedVersion(net), wait.GiveUpMs, stillWaiting, agreed, why);
  StopAnnouncing(announcer);
  if (h != Handshake::Agreed) return Failed(net, error, why);
  StartAgreed(net, Seat::Blue, agreed);
  return 0;
}

namespace {

// Host of a quick match, on the way the meeting server found: offers this machine's settings.
int HostQuickMatch(NetPlay& net, HostOptions& options, const DateTime& ownClock, std::string& error) {
  options.NetHost = true;
  options.JoinAddress.clear();
  net.Waiting = OwnWait(net, options, ownClock);
  return WaitForPlayerOf(net, nullptr, error);
}

}  // namespace

int OpenNetSession(NetPlay& net, HostOptions& options, const DateTime& ownClock, std::string& error) {
  if (options.NetHost) {
    const int listening = ListenForPeer(net, options, ownClock, error);
    return listening != 0 ? listening : WaitForPlayerOf(net, nullptr, error);
  }
  Agreement agreed;
  std::string why;
  const RoundRules asked = TakeChoices(net, options);
  agreed.Names[1] = net.OwnName;
  const bool meeting = !options.MeetServer.empty();
  if (meeting && !MeetOtherPlayer(net, MeetPlanOf(options), why)) return Failed(net, error, why);
  // A quick match's first asker hosts: this side, when the server seated it first.
  if (options.QuickMatch && static_cast<MeetStream&>(*net.Path).Meet.Seat == 0)
    return HostQuickMatch(net, options, ownClock, error);
  if (options.JoinLan && !JoinedOnThisNetwork(options, AnnouncedVersion(net), why)) return Failed(net, error, why);
  if (!meeting && !ConnectTo(net.Link, options.JoinAddress, options.Port, why)) return Failed(net, error, why);
  if (JoinHost(net.Link, AnnouncedVersion(net), agreed, why) != Handshake::Agreed) return Failed(net, error, why);
  AdoptHostSettings(options, agreed.Start);
  AdoptHostRounds(asked, agreed.Rounds);
  StartAgreed(net, Seat::Green, agreed);
  return 0;
}
