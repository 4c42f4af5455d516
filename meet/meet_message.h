#pragma once
#include <cstddef>
#include <cstdint>

// What the meeting server and the programs that meet there say to each other.
// A message starts with "DR", the message version and a type; a reader takes
// exactly one well-formed message or nothing. Over ENet, messages go on their
// own channel; the session's own datagrams between two seats travel beside
// them unread (channels 0 and 1), and inside Game messages over WebSocket.
namespace meet {

constexpr uint8_t Version = 1;
// The meeting server's port, the same number for ENet (UDP) and WebSocket (TCP).
constexpr uint16_t DefaultPort = 27970;
constexpr int CodeLength = 7;
constexpr size_t MaxMessageBytes = 1400;
constexpr size_t MaxStartBytes = 192;  // the session's start settings (and names), kept for spectators
constexpr size_t MaxGameBytes = 1200;  // one relayed session datagram
constexpr size_t MaxTickBytes = 1 + 2 * 16;
constexpr size_t MaxAddressBytes = 253;  // a server's name in Moved: a DNS name at most
constexpr uint8_t ChannelReliable = 0, ChannelKeys = 1, ChannelMeet = 2, Channels = 3;
// The alphabet of room codes: no 0/O, 1/I/L, so a code read aloud is written right.
constexpr char CodeAlphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr int CodeAlphabetSize = sizeof CodeAlphabet - 1;

enum class Type : uint8_t {
  Open = 1,  // client: open a room as its host (Flag 1: relay only, neither seat learns the other's address)
  Join,      // client: take the second seat of room Code (Flag as for Open)
  Watch,     // client: follow room Code
  Path,      // joiner: Flag 1 direct, 0 relayed through the server
  Start,     // host: Bytes are the session's start, for spectators
  Keys,      // a seat: its final ticks from Tick on
  Game,      // WebSocket: one session datagram (Flag 1: reliable)
  Opened,    // server: the room Code is yours; Yours is how the server sees you
  Paired,    // server: you sit at Seat; Theirs is the other seat; Token marks your probes
  PathIs,    // server: the joiner chose Flag; Rtt is the other seat's leg to the server
  Refused,   // server: Flag is the Refusal
  Watching,  // server: Bytes are the session's start; the Stream follows
  Stream,    // server: Seat's ticks from Tick on
  StreamEnd, // server: Seat's stream ends before Tick
  Moved,     // server: room Code is kept by the server at Bytes (a name), Theirs.Port; ask there
  Alive,     // a host waiting for its joiner: still here (it says so at least every WaitingSilentMs)
  Quick      // client: pair me with the next player of my version (Bytes) asking the same; Opened and Paired follow
};
constexpr uint8_t LastType = uint8_t(Type::Quick);
constexpr size_t MaxVersionBytes = 32;  // a program's version in Quick: printable, no blank
// Why the server turns a request or a connection away. Over ENet a refused
// connection, and every connection when the server stops, ends with the
// Refusal as its disconnect data; a Refused message carries it in Flag.
enum class Refusal : uint8_t {
  WrongCode = 1,
  Full,         // that room is full
  TooMany,      // the server is full
  CutOff,
  Ended,
  Version,
  FromAddress,  // too many connections from this address
  RoomsFromAddress,
  Stopping      // the server is stopping: its goodbye to every connection
};
constexpr uint8_t LastRefusal = uint8_t(Refusal::Stopping);

struct Endpoint {
  uint32_t Ip = 0;  // IPv4 in network order, as ENet keeps it; 0 for none (a page)
  uint16_t Port = 0;
};

// A read message; Bytes point into the buffer it was read from.
struct Message {
  Type Kind = Type::Open;
  char Code[CodeLength + 1] = {};
  Endpoint Yours, Theirs;
  uint32_t Token = 0;
  uint8_t Seat = 0;  // 0 host, 1 joiner
  uint8_t Flag = 0;
  uint16_t Rtt = 0;
  uint32_t Tick = 0;
  uint16_t TickCount = 0;  // Keys, Stream: ticks in Bytes
  const uint8_t* Bytes = nullptr;
  size_t Size = 0;
};

bool IsCodeChar(char c);
// A code as typed: upper-cased, then checked against the alphabet.
bool NormalizeCode(const char* text, size_t size, char (&out)[CodeLength + 1]);
// A meeting server's name in a community: one letter of the alphabet, in either case.
inline bool ReadServerName(const char* text, size_t size, char& out) {
  if (size != 1) return false;
  const char c = text[0] >= 'a' && text[0] <= 'z' ? char(text[0] - 'a' + 'A') : text[0];
  for (const char* a = CodeAlphabet; *a; ++a)
    if (*a == c) return out = c, true;
  return false;
}

// A server's name or dotted quad as Moved carries it: letters, digits, '.' and '-'.
bool IsAddressText(const uint8_t* text, size_t size);

bool ReadMessage(const uint8_t* data, size_t size, Message& out);
// Bytes written (at most MaxMessageBytes), or 0 when the message cannot be sent.
size_t WriteMessage(const Message& m, uint8_t* out);

// One tick in a key stream: a count, then each key as its make code and
// flags (1 extended, 2 pressed). Bytes of the first well-formed tick at
// `data`, or 0 for none.
size_t TickSize(const uint8_t* data, size_t size);
// Whether `size` bytes are exactly `ticks` well-formed ticks.
bool WellFormedTicks(const uint8_t* data, size_t size, uint32_t ticks);

// The datagrams two programs send each other straight, past their routers,
// before they know whether they can: "DRP", kind (1 probe, 2 answer), token.
constexpr size_t ProbeBytes = 8;
bool ReadProbe(const uint8_t* data, size_t size, uint8_t& kind, uint32_t& token);
void WriteProbe(uint8_t kind, uint32_t token, uint8_t (&out)[ProbeBytes]);

}  // namespace meet
