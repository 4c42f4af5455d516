#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "server/community.h"
#include "server/counters.h"
#include "meet/meet_message.h"
#include "server/server_log.h"

// The meeting server's rooms, apart from any transport and any clock: the
// transports hand in what arrives with the time in milliseconds, and the
// core answers through an Outbox. It reads no session datagram; it forwards
// them between the two seats of a relayed room, and keeps each seat's key
// stream for the room's spectators.
namespace meet {

using ConnId = uint32_t;
constexpr ConnId NoConn = UINT32_MAX;

struct Limits {
  uint32_t Connections = 4000;
  uint32_t Rooms = 2000;
  uint32_t PerAddress = 16;             // connections from one address at once
  uint32_t Handshakes = 500;            // ENet places held by requests not yet answered (forged or slow)
  uint32_t RoomsPerAddress = 4;         // rooms hosted from one address at once
  uint32_t Spectators = 128;            // per room
  uint32_t StreamBytes = 1u << 20;      // per seat: hours of play
  // A seat's stream grows no faster than play at full rate could make it
  // (19 ticks a second of sixteen keys each), after a first allowance.
  uint32_t StreamBytesPerSecond = 640;
  uint32_t StreamAhead = 4096;
  size_t StreamBudget = size_t(192) << 20;  // every stream together, never exceeded
  uint32_t Addresses = 65536;           // addresses remembered; the least recently seen make way
  uint32_t FreeGuesses = 3;             // wrong codes answered at once
  uint32_t CutOffGuesses = 10;          // wrong codes that cut an address off
  uint64_t GuessWindowMs = 600000;      // wrong codes count this long
  uint64_t CutOffMs = 600000;
  uint64_t SlowStepMs = 1000;           // each wrong code past the free ones waits this much longer
  uint64_t LobbyMs = 15000;             // a connection in no room
  uint64_t WaitingRoomMs = 1800000;     // a room without its second player
  uint64_t WaitingSilentMs = 60000;     // a host waiting for its joiner that sends no Alive
  uint64_t SilentMs = 1800000;          // a seat that says nothing (a paused session says nothing)
  uint64_t EndedRoomMs = 600000;        // spectators of a session that ended
  // Play at full rate sends about a hundred messages a second; more are dropped.
  uint32_t MessagesPerSecond = 1000;
  uint32_t Burst = 1000;
  uint32_t FloodDrops = 2000;           // dropped messages in a second that end a connection
  size_t PendingBytes = 256 * 1024;     // queued towards one connection
  size_t SpectatorWindow = 32 * 1024;   // key stream in flight to one spectator
};

// What the core asks of its transports.
struct Outbox {
  virtual ~Outbox() = default;
  virtual void Send(ConnId c, uint8_t channel, const uint8_t* data, size_t size, bool reliable) = 0;
  // Ends the connection once what is queued towards it has gone.
  virtual void Close(ConnId c) = 0;
  virtual size_t Pending(ConnId c) const = 0;
  virtual uint32_t RoundTripMs(ConnId c) const = 0;
};

enum class Role : uint8_t { Free, Lobby, Queued, Host, Joiner, Spectator, Closing };

struct Conn {
  Role Is = Role::Free;
  bool Web = false;
  bool RelayWanted = false;  // a seat that asked never has its address given out
  Endpoint From;
  uint64_t Room = 0;
  uint64_t Since = 0, LastHeard = 0;
  uint32_t Tokens = 0, Drops = 0;
  uint64_t TokensAt = 0;
  bool Holding = false;  // a wrong code's answer is held back until AnswerAt
  uint64_t AnswerAt = 0;
  Refusal Answer = Refusal::WrongCode;
  uint32_t SentTicks[2] = {};  // spectators: how much of each stream went out
  size_t SentBytes[2] = {};
  bool SentEnd[2] = {};
  char Version[MaxVersionBytes + 1] = {};  // a quick match's: only the same version is paired with it
};

struct SeatStream {
  std::vector<uint8_t> Bytes;
  uint32_t Ticks = 0;
  bool Ended = false;
};

enum class Path : uint8_t { Waiting, Choosing, Direct, Relay };

struct Room {
  char Code[CodeLength + 1] = {};
  ConnId Seats[2] = {NoConn, NoConn};
  uint32_t Token = 0;
  Path Way = Path::Waiting;
  bool Over = false;
  uint8_t Start[MaxStartBytes] = {};
  size_t StartSize = 0;
  SeatStream Streams[2];
  std::vector<ConnId> Watchers;
  uint64_t Created = 0, PairedAt = 0, EndedAt = 0;
  uint64_t Number = 0;  // the log names a room by this, never by its code
};

struct AddressRecord {
  uint32_t Conns = 0;
  uint32_t Hosts = 0;  // rooms hosted from here
  uint64_t LastSeen = 0;
  uint32_t Wrong = 0;
  uint64_t FirstWrong = 0;
  uint64_t CutUntil = 0;
};

struct Core {
  Limits Limit;
  Outbox* Out = nullptr;
  std::vector<Conn> Conns;
  std::vector<ConnId> FreeIds;
  std::unordered_map<uint64_t, Room> Rooms;
  std::unordered_map<uint32_t, AddressRecord> Addresses;
  std::vector<ConnId> Queue;  // quick matches waiting, in the order they asked
  size_t StreamBytes = 0;  // held by every room's streams, within Limit.StreamBudget
  uint64_t LastSweep = 0;
  Community Group;  // set before the first connection
  Counters Count;
  ServerLog Log;
};

void StartCore(Core& core, const Limits& limits, Outbox& out);
// A new connection, or NoConn with `why` when it is turned away.
ConnId Accept(Core& core, Endpoint from, bool web, uint64_t now, Refusal& why);
// Whether a new connection from `ip` would be accepted now, without taking it.
bool WouldAccept(Core& core, uint32_t ip, uint64_t now, Refusal& why);
// Counts and logs a connection turned away, wherever it was turned away.
void NoteRefusal(Core& core, uint32_t ip, Refusal why, uint64_t now);
// One datagram or message. Channels 0 and 1 carry session datagrams of a
// native seat; channel 2 (and everything from a page) meeting messages.
void Receive(Core& core, ConnId c, uint8_t channel, const uint8_t* data, size_t size, uint64_t now);
void Disconnected(Core& core, ConnId c, uint64_t now);
// Held answers, spectators' backlogs, and every second what has expired.
void Tick(Core& core, uint64_t now);
size_t RoomCount(const Core& core);
uint64_t RoomKey(const char* code);

}  // namespace meet
