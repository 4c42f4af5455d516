#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules.h"
#include "platform/clock.h"
#include "platform/pc.h"
#include "platform/video.h"
#include "meet/meet_message.h"

// Where a networked session meets unless --host or --join says otherwise.
constexpr uint16_t DefaultNetPort = 27960;
constexpr int MaxScale = 16;  // the window at most this many times the picture
// The most frames --synctest goes back.
constexpr int MaxSyncTestFrames = 60;
// Who drives a tank: a person at the keyboard, or the computer at a level.
enum class ComputerLevel : uint8_t { None, Easy, Normal, Hard };
// How two machines play a round: both wait for each other's keys, or each
// plays on and corrects itself when the other's keys differ from its guess.
enum class NetMode : uint8_t { Lockstep, Rollback };
// The most ticks --input-delay holds a player's own keys back in a round.
constexpr int MaxRoundInputDelay = 2;

// --join lan and --join quick@SERVER: words that name no address or room.
constexpr std::string_view LanJoinWord = "lan", QuickJoinWord = "quick";

// Command-line options of both hosts.
struct HostOptions {
  bool Headless = false;
  std::string ScriptPath;
  std::string OutDir = ".";
  std::string WavPath;
  std::string RecordPath;      // --record: write the session to a replay file
  std::string ReplayPath;      // --replay: play one back (its settings come from the file)
  std::string ReplayInfoPath;  // --replay-info: describe one and stop
  bool MachineGiven = false;   // --adapter, --memory or --clock on the command line
  PcConfig Machine;            // the PC the session runs on; its clock counts once ClockGiven
  bool ClockGiven = false;
  bool Fullscreen = false;
  int Scale = 0;  // 0: pick one that fits the desktop
  bool Aspect = true;
  bool Mute = false;
  int Volume = 40;  // percent
  bool NetHost = false;     // --host [PORT]: wait for one other machine
  std::string JoinAddress;  // --join ADDRESS[:PORT]
  bool JoinLan = false;     // --join lan: the first host heard on this network
  bool QuickMatch = false;  // --join quick@SERVER: whoever else asks the server next
  uint16_t Port = DefaultNetPort;
  // Through a meeting server: --host @SERVER[:PORT], --join CODE@SERVER[:PORT], --watch CODE@SERVER[:PORT].
  std::string MeetServer;
  std::string MeetCode;
  uint16_t MeetPort = meet::DefaultPort;
  bool Watch = false;
  bool RelayOnly = false;  // --relay: through the meeting server always, never straight
  bool Serve = false;  // --server [PORT]: keep rooms for others, play nothing
  std::string NameGiven;   // --name as typed: a player's name, or with --server the server's letter
  std::string PlayerName;  // the name the other player and spectators see (settings or --name)
  char ServerName = 0;     // --name with --server: this server's letter in a community
  std::string PeersPath;   // --peers: the community's other servers
  std::string MetricsAddress = "127.0.0.1";  // --metrics [ADDRESS:]PORT: the counters page
  uint16_t MetricsPort = 0;
  NetMode Mode = NetMode::Rollback;  // --net-mode: in rounds; lockstep everywhere else
  int InputDelay = -1;               // --input-delay: ticks in a round; -1 picks one from the round trip
  ComputerLevel Computer[TankSeats] = {};  // by Seat
  int SyncTest = 0;          // --synctest N: every frame goes back N frames and plays them again
  std::string ConfigPath;    // --config: a settings file other than the usual one
  bool WriteConfig = false;  // --write-config: write the settings in effect and stop
  bool Help = false;
  bool Version = false;
};

enum class ParseOutcome { Run, ShowHelp, ShowVersion, Error };

ParseOutcome ParseOptions(int argc, const char* const* argv, HostOptions& out, std::string& error);
const char* UsageText();
// The options as the usage lists them, in its order: name, value ("" for a
// flag) and text (a line break where the usage breaks the line; "" for
// --help and --version, which the usage names together on its last line).
struct ListedOption {
  std::string_view Name;
  std::string_view Value;
  std::string_view Help;
};
std::vector<ListedOption> ListedOptions();
// "easy", "normal", "hard"; empty for None.
const char* ComputerLevelName(ComputerLevel level);
// Adapter names as --adapter takes them.
bool AdapterFromName(std::string_view name, AdapterCode& out);
// What a room code is, for the messages about one that is not.
std::string RoomCodeRule();
const char* AdapterNameOf(AdapterCode code);
// The adapter names one after the other: "cga|mcga|..." as the usage lists them.
std::string AdapterList(std::string_view between = "|");
// The clock a headless run starts from unless --clock says otherwise, so runs repeat.
DateTime DefaultHeadlessClock();
