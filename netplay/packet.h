#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/pc.h"
#include "platform/video.h"
#include "session/player_name.h"

// What two machines in one session say to each other. Every datagram starts
// with "DM" and a type; the Hello never changes shape, so that two versions
// of the program can still tell each other apart.

enum class PacketType : uint8_t { Hello = 1, Refuse, Ping, Pong, Welcome, Input, Hash, Bye, Pause };
enum class RefuseReason : uint8_t { Version = 1, Busy };
enum class ByeReason : uint8_t { Left = 1, Desync };

// One key as the keyboard controller takes it.
struct KeyEvent {
  uint8_t Make = 0;  // 01h..7Fh
  bool Extended = false;
  bool Down = false;
};

// The keys one side adds at one timer tick (none is "nothing", said explicitly).
struct TickKeys {
  static constexpr int Max = 16;
  uint8_t Count = 0;
  KeyEvent Keys[Max];
};

// The settings the joining machine adopts from the host: its PC's.
using StartSettings = PcConfig;

// How the session plays a round's frames, as the host chose it (Welcome):
// in lockstep, or under rollback with this machine's keys `InputDelay`
// ticks late (FromRoundTrip: picked from the round trip).
struct RoundRules {
  static constexpr uint8_t FromRoundTrip = 0xFF, MostInputDelay = 2;
  bool Lockstep = false;
  uint8_t InputDelay = FromRoundTrip;
};

// What two machines announce in Hello and Welcome: the program's version and
// the revision of these packets, so that builds that read them differently
// are told apart before they play (no spaces: a version is printable).
inline constexpr char NetVersion[] = DREDMOLE_VERSION "+net4";

struct Packet {
  static constexpr int MaxVersion = 24;
  static constexpr int MaxTicks = 16;
  PacketType Type = PacketType::Hello;
  char Version[MaxVersion + 1] = {};  // Hello, Refuse, Welcome: the sender's program version
  uint8_t Reason = 0;                 // Refuse, Bye
  uint32_t Tick = 0;                  // Input: its first tick; Hash; Bye: where the states differed, or the leaving side's final ticks; Pause: its number
  uint32_t At = 0;                    // Pause: the tick before which both clocks stand
  uint32_t Known = 0;                 // Input: the sender has the receiver's ticks below it
  uint32_t Stamp = 0;                 // Ping, Pong: the asker's milliseconds, echoed
  uint64_t Hash = 0;
  StartSettings Start;                // Welcome
  uint8_t Delay = 0;                  // Welcome: input delay in ticks
  RoundRules Rounds;                  // Welcome
  bool Paused = false;                // Pause: on or off
  uint8_t By = 0;                     // Pause: the seat whose player pressed it (0 BLUE, 1 GREEN)
  uint8_t TickCount = 0;              // Input
  TickKeys Ticks[MaxTicks];
  // Pong: the sender's player name; Welcome: [0] BLUE's (the host), [1] GREEN's as
  // the host heard it. Empty for none.
  char Names[2][MaxPlayerNameBytes + 1] = {};
};

// The largest datagram WritePacket makes.
constexpr size_t MaxPacketBytes = 4 + 2 * Packet::MaxTicks * (1 + 2 * TickKeys::Max) + 8;
constexpr uint8_t MaxDelay = 8;

// False for anything that is not exactly one well-formed packet: wrong
// length, unknown type or reason, a key byte no keyboard sends, bad settings.
bool ReadPacket(const uint8_t* data, size_t size, Packet& out);
// Bytes written to `out` (at least MaxPacketBytes long).
size_t WritePacket(const Packet& p, uint8_t* out);
// Copies a version string into the packet, cut to its room.
void SetVersion(Packet& p, const char* version);
// Copies a player's name into the packet's Names[seat]; one that breaks the rule goes as none.
void SetName(Packet& p, int seat, const std::string& name);
