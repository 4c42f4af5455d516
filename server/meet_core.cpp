#include "server/meet_core.h"

#include <algorithm>
#include <cstring>

#include "server/room_code.h"

namespace meet {
namespace {

constexpr uint64_t SweepEveryMs = 1000;
constexpr size_t StreamChunkBytes = 1000;

void SendMessage(Core& core, ConnId c, const Message& m) {
  uint8_t bytes[MaxMessageBytes];
  const size_t n = WriteMessage(m, bytes);
  if (n != 0) core.Out->Send(c, ChannelMeet, bytes, n, true);
}

}  // namespace

void NoteRefusal(Core& core, uint32_t ip, Refusal why, uint64_t now) {
  ++core.Count.Refusals[uint8_t(why)];
  LogLine(core.Log, now, "refused %s: %s", AddressText(ip).c_str(), RefusalName(uint8_t(why)));
}

namespace {

void Refuse(Core& core, ConnId c, Refusal why, uint64_t now) {
  NoteRefusal(core, core.Conns[c].From.Ip, why, now);
  Message m;
  m.Kind = Type::Refused;
  m.Flag = uint8_t(why);
  SendMessage(core, c, m);
}

// Only marks the connection and asks for the close; the seat, the address count and the id are
// released in Disconnected. That call must not come from inside Out->Close, because callers here
// may still be looping over Watchers or Rooms.
void CloseConn(Core& core, ConnId c) {
  Conn& conn = core.Conns[c];
  if (conn.Is == Role::Closing || conn.Is == Role::Free) return;
  conn.Is = Role::Closing;
  core.Out->Close(c);
}

Room* RoomOf(Core& core, const Conn& conn) {
  auto it = core.Rooms.find(conn.Room);
  return it == core.Rooms.end() ? nullptr : &it->second;
}

// A connection's share of messages: a steady rate with a burst on top.
bool TakeToken(Core& core, Conn& conn, uint64_t now) {
  // Only whole tokens are added, and TokensAt stays put until one is due: at 5 a second, calls 100
  // ms apart add nothing, then one, where moving the clock each time would add none at all.
  const uint64_t refill = (now - conn.TokensAt) * core.Limit.MessagesPerSecond / 1000;
  if (refill > 0) {
    conn.Tokens = uint32_t(std::min<uint64_t>(core.Limit.Burst, conn.Tokens + refill));
    conn.TokensAt = now;
  }
  if (conn.Tokens > 0) {
    --conn.Tokens;
    return true;
  }
  return false;
}

// What one spectator still lacks, while its window has room.
void PushTo(Core& core, ConnId c, Room& room) {
  Conn& w = core.Conns[c];
  // Nothing goes out before the start data, which must reach a spectator ahead of the ticks.
  if (w.Is != Role::Spectator || room.StartSize == 0) return;
  bool sent = true;
  while (sent && core.Out->Pending(c) < core.Limit.SpectatorWindow) {
    sent = false;
    for (int seat = 0; seat < 2; ++seat) {
      const SeatStream& s = room.Streams[seat];
      if (w.SentTicks[seat] >= s.Ticks) continue;
      Message m;
      m.Kind = Type::Stream;
      m.Seat = uint8_t(seat);
      m.Tick = w.SentTicks[seat];
      m.Bytes = s.Bytes.data() + w.SentBytes[seat];
      size_t at = w.SentBytes[seat];
      // Chunks are cut between ticks: another goes in only while the longest possible tick would
      // still fit, so MaxTickBytes must stay within StreamChunkBytes or no tick would be sent.
      while (w.SentTicks[seat] < s.Ticks && at - w.SentBytes[seat] + MaxTickBytes <= StreamChunkBytes) {
        at += TickSize(s.Bytes.data() + at, s.Bytes.size() - at);
        ++w.SentTicks[seat];
        ++m.TickCount;
      }
      m.Size = at - w.SentBytes[seat];
      w.SentBytes[seat] = at;
      SendMessage(core, c, m);
      sent = true;
    }
  }
  // Still true means the window filled up, so ticks may be left and the ends have to wait.
  if (sent) return;
  for (int seat = 0; seat < 2; ++seat) {
    const SeatStream& s = room.Streams[seat];
    if (!s.Ended || w.SentEnd[seat] || w.SentTicks[seat] < s.Ticks) continue;
    Message m;
    m.Kind = Type::StreamEnd;
    m.Seat = uint8_t(seat);
    m.Tick = s.Ticks;
    SendMessage(core, c, m);
    w.SentEnd[seat] = true;
  }
  // After both ends nothing more can come, so the spectator is let go.
  if (w.SentEnd[0] && w.SentEnd[1]) CloseConn(core, c);
}

void PushAll(Core& core, Room& room) {
  for (ConnId w : room.Watchers) PushTo(core, w, room);
}

void EndStream(Core& core, Room& room, int seat) {
  room.Streams[seat].Ended = true;
  PushAll(core, room);
}

void WrongGuess(Core& core, ConnId c, Refusal answer, uint64_t now) {
  Conn& conn = core.Conns[c];
  AddressRecord& a = core.Addresses[conn.From.Ip];
  a.LastSeen = now;
  if (a.Wrong == 0 || now - a.FirstWrong > core.Limit.GuessWindowMs) {
    a.Wrong = 0;
    a.FirstWrong = now;
  }
  ++a.Wrong;
  if (a.Wrong >= core.Limit.CutOffGuesses) {
    a.CutUntil = now + core.Limit.CutOffMs;
    ++core.Count.CutOffs;
    LogLine(core.Log, now, "cut off %s for %u s after %u wrong codes", AddressText(conn.From.Ip).c_str(),
            unsigned(core.Limit.CutOffMs / 1000), unsigned(a.Wrong));
    Refuse(core, c, Refusal::CutOff, now);
    CloseConn(core, c);
  } else if (a.Wrong <= core.Limit.FreeGuesses) {
    Refuse(core, c, answer, now);
  } else {
    // A guesser waits longer for each answer, and asks nothing meanwhile.
    conn.Holding = true;
    conn.Answer = answer;
    conn.AnswerAt = now + (a.Wrong - core.Limit.FreeGuesses) * core.Limit.SlowStepMs;
  }
}

// Whether `c` may host one more room, counted against its address when it may.
bool MayHost(Core& core, ConnId c, uint64_t now) {
  // A quick match waiting holds a room to be.
  if (core.Rooms.size() + core.Queue.size() >= core.Limit.Rooms) return Refuse(core, c, Refusal::TooMany, now), false;
  AddressRecord& from = core.Addresses[core.Conns[c].From.Ip];
  if (from.Hosts >= core.Limit.RoomsPerAddress) return Refuse(core, c, Refusal::RoomsFromAddress, now), false;
  ++from.Hosts;
  return true;
}

void SendOpened(Core& core, ConnId c, const Room& room) {
  Message m;
  m.Kind = Type::Opened;
  std::memcpy(m.Code, room.Code, sizeof m.Code);
  m.Yours = core.Conns[c].From;
  SendMessage(core, c, m);
}

// A new room hosted by `c` (counted already), its code told to it.
Room& NewRoom(Core& core, ConnId c, uint64_t now) {
  Conn& conn = core.Conns[c];
  Room room;
  do NewCode(room.Code, core.Group.Own);
  while (core.Rooms.count(RoomKey(room.Code)));
  room.Number = ++core.Count.RoomsOpened;
  LogLine(core.Log, now, "room %llu opened (%zu open)", (unsigned long long)room.Number, core.Rooms.size() + 1);
  room.Seats[0] = c;
  room.Token = RandomToken();
  room.Created = now;
  conn.Is = Role::Host;
  conn.Room = RoomKey(room.Code);
  SendOpened(core, c, room);
  return core.Rooms.emplace(conn.Room, std::move(room)).first->second;
}

void OpenRoom(Core& core, ConnId c, uint64_t now) {
  if (MayHost(core, c, now)) NewRoom(core, c, now);
}

void SendPaired(Core& core, Room& room, int seat) {
  const Conn& me = core.Conns[room.Seats[seat]];
  const Conn& them = core.Conns[room.Seats[1 - seat]];
  Message m;
  m.Kind = Type::Paired;
  m.Seat = uint8_t(seat);
  m.Token = room.Token;
  m.Yours = me.From;
  // A page cannot be reached straight, nor a seat that wants the relay: an empty address says so.
  if (!me.Web && !them.Web && !me.RelayWanted && !them.RelayWanted) m.Theirs = them.From;
  SendMessage(core, room.Seats[seat], m);
}

// A room of another server of the community: where to ask. The asker goes
// there, so its connection here ends once the answer is sent.
bool Redirected(Core& core, ConnId c, const Message& asked) {
  const Peer* p = PeerFor(core.Group, asked.Code);
  if (!p) return false;
  Message m;
  m.Kind = Type::Moved;
  std::memcpy(m.Code, asked.Code, sizeof m.Code);
  m.Theirs.Port = p->Port;
  m.Bytes = reinterpret_cast<const uint8_t*>(p->Address.data());
  m.Size = p->Address.size();
  SendMessage(core, c, m);
  ++core.Count.Redirects;
  CloseConn(core, c);
  return true;
}

// `c` takes the second seat of the waiting room `room`, and both are told.
void SeatJoiner(Core& core, ConnId c, uint64_t key, Room& room, uint64_t now) {
  Conn& conn = core.Conns[c];
  conn.Is = Role::Joiner;
  conn.Room = key;
  room.Seats[1] = c;
  room.Way = Path::Choosing;
  room.PairedAt = now;
  SendPaired(core, room, 0);
  SendPaired(core, room, 1);
}

void JoinRoom(Core& core, ConnId c, const Message& m, uint64_t now) {
  if (Redirected(core, c, m)) return;
  auto it = core.Rooms.find(RoomKey(m.Code));
  if (it == core.Rooms.end()) return WrongGuess(core, c, Refusal::WrongCode, now);
  Room& room = it->second;
  if (room.Over) return Refuse(core, c, Refusal::Ended, now);
  if (room.Seats[1] != NoConn || room.Way != Path::Waiting) return Refuse(core, c, Refusal::Full, now);
  SeatJoiner(core, c, it->first, room, now);
}

// A quick match: the first player waiting with the same version hosts a room
// that this one joins at once; with none, this one waits, hosting (so that an
// address's rooms count its waits too).
void QuickMatch(Core& core, ConnId c, const Message& m, uint64_t now) {
  Conn& conn = core.Conns[c];
  std::memcpy(conn.Version, m.Bytes, m.Size);
  conn.Version[m.Size] = '\0';
  conn.RelayWanted = false;
  for (auto it = core.Queue.begin(); it != core.Queue.end(); ++it) {
    Conn& waiting = core.Conns[*it];
    if (waiting.Is != Role::Queued || std::strcmp(waiting.Version, conn.Version) != 0) continue;
    const ConnId host = *it;
    core.Queue.erase(it);
    Room& room = NewRoom(core, host, now);
    SendOpened(core, c, room);  // the joiner of a quick match knows its room by the code too
    SeatJoiner(core, c, waiting.Room, room, now);
    ++core.Count.QuickMatches;
    return;
  }
  if (!MayHost(core, c, now)) return;
  conn.Is = Role::Queued;
  core.Queue.push_back(c);
}

// A waiting quick match that goes: its place in the queue, and its address's count.
void LeaveQueue(Core& core, ConnId c) {
  auto it = std::find(core.Queue.begin(), core.Queue.end(), c);
  if (it == core.Queue.end()) return;
  core.Queue.erase(it);
  --core.Addresses[core.Conns[c].From.Ip].Hosts;
}

void SendWatching(Core& core, ConnId c, const Room& room) {
  Message m;
  m.Kind = Type::Watching;
  m.Bytes = room.Start;
  m.Size = room.StartSize;
  SendMessage(core, c, m);
}

void WatchRoom(Core& core, ConnId c, const Message& m, uint64_t now) {
  if (Redirected(core, c, m)) return;
  auto it = core.Rooms.find(RoomKey(m.Code));
  if (it == core.Rooms.end()) return WrongGuess(core, c, Refusal::WrongCode, now);
  Room& room = it->second;
  if (room.Over) return Refuse(core, c, Refusal::Ended, now);
  if (room.Watchers.size() >= core.Limit.Spectators) return Refuse(core, c, Refusal::Full, now);
  Conn& conn = core.Conns[c];
  conn.Is = Role::Spectator;
  conn.Room = it->first;
  room.Watchers.push_back(c);
  if (room.StartSize != 0) SendWatching(core, c, room);
  PushTo(core, c, room);
}

void ChoosePath(Core& core, Room& room, uint8_t direct) {
  if (room.Way != Path::Choosing) return;
  for (ConnId seat : room.Seats)
    if (seat != NoConn && core.Conns[seat].RelayWanted) direct = 0;
  room.Way = direct ? Path::Direct : Path::Relay;
  for (int seat = 0; seat < 2; ++seat) {
    Message m;
    m.Kind = Type::PathIs;
    m.Flag = direct;
    m.Rtt = uint16_t(std::min<uint32_t>(core.Out->RoundTripMs(room.Seats[1 - seat]), UINT16_MAX));
    SendMessage(core, room.Seats[seat], m);
  }
}

void TakeStart(Core& core, Room& room, const Message& m) {
  if (room.StartSize != 0) return;
  std::memcpy(room.Start, m.Bytes, m.Size);
  room.StartSize = m.Size;
  for (ConnId w : room.Watchers) SendWatching(core, w, room);
  PushAll(core, room);
}

// Room for `more` bytes of a stream, counted against every stream's budget.
bool GrowStream(Core& core, std::vector<uint8_t>& bytes, size_t more) {
  const size_t need = bytes.size() + more, had = bytes.capacity();
  if (need <= had) return true;
  size_t want = std::min<size_t>(std::max<size_t>({need, 2 * had, 1024}), core.Limit.StreamBytes);
  if (core.StreamBytes + (want - had) > core.Limit.StreamBudget) want = need;
  if (core.StreamBytes + (want - had) > core.Limit.StreamBudget) return false;
  bytes.reserve(want);
  core.StreamBytes += bytes.capacity() - had;
  return true;
}

// A seat's final ticks, trusted for that seat alone: a gap is dropped, a repeat skipped.
// A stream that outruns play, its seat's share or the server's budget ends there.
void TakeKeys(Core& core, Room& room, int seat, const Message& m, uint64_t now) {
  SeatStream& s = room.Streams[seat];
  // Play begins once both seats are there.
  if (room.Way == Path::Waiting || s.Ended || m.Tick > s.Ticks || m.Tick + m.TickCount <= s.Ticks) return;
  size_t at = 0;
  for (uint32_t t = m.Tick; t < s.Ticks; ++t) at += TickSize(m.Bytes + at, m.Size - at);
  const size_t size = s.Bytes.size() + (m.Size - at);
  const uint64_t played = core.Limit.StreamAhead + (now - room.PairedAt) * core.Limit.StreamBytesPerSecond / 1000;
  if (size > core.Limit.StreamBytes || size > played || !GrowStream(core, s.Bytes, m.Size - at))
    return EndStream(core, room, seat);
  s.Bytes.insert(s.Bytes.end(), m.Bytes + at, m.Bytes + m.Size);
  s.Ticks = m.Tick + m.TickCount;
  PushAll(core, room);
}

// A session datagram from one seat to the other, never read.
void Relay(Core& core, Room& room, int seat, bool reliable, const uint8_t* data, size_t size) {
  const ConnId to = room.Seats[1 - seat];
  if (room.Way != Path::Relay || to == NoConn || size == 0 || size > MaxGameBytes) return;
  if (core.Conns[to].Is == Role::Closing) return;
  if (core.Out->Pending(to) > core.Limit.PendingBytes) {
    // A seat that takes nothing in cannot hold the other one's memory.
    if (reliable) CloseConn(core, to);
    return;
  }
  core.Count.RelayedBytes += size;
  ++core.Count.RelayedDatagrams;
  if (!core.Conns[to].Web) {
    core.Out->Send(to, reliable ? ChannelReliable : ChannelKeys, data, size, reliable);
    return;
  }
  Message m;
  m.Kind = Type::Game;
  m.Flag = reliable;
  m.Bytes = data;
  m.Size = size;
  SendMessage(core, to, m);
}

void TakeMessage(Core& core, ConnId c, const Message& m, uint64_t now) {
  Conn& conn = core.Conns[c];
  if (conn.Is == Role::Lobby) {
    conn.RelayWanted = m.Flag == 1 && (m.Kind == Type::Open || m.Kind == Type::Join);
    if (m.Kind == Type::Open) OpenRoom(core, c, now);
    if (m.Kind == Type::Join) JoinRoom(core, c, m, now);
    if (m.Kind == Type::Watch) WatchRoom(core, c, m, now);
    if (m.Kind == Type::Quick) QuickMatch(core, c, m, now);
    return;
  }
  if (conn.Is == Role::Queued) return;  // it says only Alive until it is paired
  Room* room = RoomOf(core, conn);
  if (!room || (conn.Is != Role::Host && conn.Is != Role::Joiner)) return;  // spectators say nothing
  const int seat = conn.Is == Role::Host ? 0 : 1;
  if (m.Kind == Type::Start && seat == 0) TakeStart(core, *room, m);
  if (m.Kind == Type::Path && seat == 1) ChoosePath(core, *room, m.Flag);
  if (m.Kind == Type::Keys) TakeKeys(core, *room, seat, m, now);
  if (m.Kind == Type::Game && conn.Web) Relay(core, *room, seat, m.Flag == 1, m.Bytes, m.Size);
}

void LeaveRoom(Core& core, ConnId c, uint64_t now) {
  Conn& conn = core.Conns[c];
  auto it = core.Rooms.find(conn.Room);
  if (it == core.Rooms.end()) return;
  Room& room = it->second;
  room.Watchers.erase(std::remove(room.Watchers.begin(), room.Watchers.end(), c), room.Watchers.end());
  for (int seat = 0; seat < 2; ++seat) {
    if (room.Seats[seat] != c) continue;
    room.Seats[seat] = NoConn;
    if (seat == 0) --core.Addresses[conn.From.Ip].Hosts;
    // The other seat's session ends on its own (the goodbye was relayed, or
    // silence tells it) and its last ticks still come for the spectators.
    EndStream(core, room, seat);
  }
  if (room.Seats[0] == NoConn && room.Seats[1] == NoConn && !room.Over) {
    room.Over = true;
    room.EndedAt = now;
    ++core.Count.RoomsEnded;
    constexpr const char* Ways[] = {"never joined", "never settled", "direct", "relayed"};
    LogLine(core.Log, now, "room %llu ended after %llu s (%s, %zu watching)", (unsigned long long)room.Number,
            (unsigned long long)((now - room.Created) / 1000), Ways[int(room.Way)], room.Watchers.size());
    room.Streams[0].Ended = room.Streams[1].Ended = true;
    PushAll(core, room);
  }
  if (room.Over && room.Watchers.empty()) {
    core.StreamBytes -= room.Streams[0].Bytes.capacity() + room.Streams[1].Bytes.capacity();
    core.Rooms.erase(it);
  }
}

bool Expired(const Core& core, const Conn& conn, uint64_t now) {
  const Limits& l = core.Limit;
  switch (conn.Is) {
    case Role::Lobby: return now - conn.Since > l.LobbyMs;
    // A quick match waits as a waiting host does, and no longer than a waiting room stays.
    case Role::Queued: return now - conn.LastHeard > l.WaitingSilentMs || now - conn.Since > l.WaitingRoomMs;
    case Role::Host: {
      // A host waiting for its joiner says Alive now and then; a playing one may pause for long.
      auto room = core.Rooms.find(conn.Room);
      const bool waiting = room != core.Rooms.end() && room->second.Way == Path::Waiting;
      return now - conn.LastHeard > (waiting ? l.WaitingSilentMs : l.SilentMs);
    }
    case Role::Joiner: return now - conn.LastHeard > l.SilentMs;
    default: return false;
  }
}

void Sweep(Core& core, uint64_t now) {
  for (ConnId c = 0; c < core.Conns.size(); ++c) {
    if (Expired(core, core.Conns[c], now)) CloseConn(core, c);
    // Flooding is counted a second at a time.
    core.Conns[c].Drops = 0;
  }
  for (auto& [key, room] : core.Rooms) {
    // Closing the host is enough, since its Disconnected call ends the room.
    if (room.Way == Path::Waiting && now - room.Created > core.Limit.WaitingRoomMs && room.Seats[0] != NoConn)
      CloseConn(core, room.Seats[0]);
    if (room.Over && now - room.EndedAt > core.Limit.EndedRoomMs)
      for (ConnId w : room.Watchers) CloseConn(core, w);
  }
  for (auto it = core.Addresses.begin(); it != core.Addresses.end();) {
    const AddressRecord& a = it->second;
    // Forgetting an address too early would wipe its guesses, so the record outlives its
    // connections until the cut-off and the guess window have passed.
    const bool remembered = a.CutUntil > now || (a.Wrong != 0 && now - a.FirstWrong <= core.Limit.GuessWindowMs);
    it = a.Conns == 0 && !remembered ? core.Addresses.erase(it) : std::next(it);
  }
}

// A full table of addresses makes way: the least recently seen eighth of those
// holding no connection go (a table of them all at once keeps this rare).
bool ForgetOldest(Core& core) {
  std::vector<std::pair<uint64_t, uint32_t>> idle;
  for (const auto& [ip, a] : core.Addresses)
    if (a.Conns == 0) idle.emplace_back(a.LastSeen, ip);
  if (idle.empty()) return false;
  const size_t n = std::max<size_t>(1, idle.size() / 8);
  std::nth_element(idle.begin(), idle.begin() + std::ptrdiff_t(n - 1), idle.end());
  for (size_t i = 0; i < n; ++i) core.Addresses.erase(idle[i].second);
  return true;
}

}  // namespace

uint64_t RoomKey(const char* code) {
  uint64_t key = 0;
  // One byte for each character, so the two letters AB would give 0x4142. Distinct codes keep
  // distinct keys only while CodeLength is at most 8.
  for (int i = 0; i < CodeLength; ++i) key = key << 8 | uint8_t(code[i]);
  return key;
}

void StartCore(Core& core, const Limits& limits, Outbox& out) {
  core = Core{};
  core.Limit = limits;
  core.Out = &out;
  core.Conns.resize(limits.Connections);
  core.FreeIds.reserve(limits.Connections);
  // Pushed from high to low so that Accept, taking from the back, gives out 0 first. Conns is not
  // resized afterwards, which keeps references into it valid.
  for (ConnId c = limits.Connections; c-- > 0;) core.FreeIds.push_back(c);
}

bool WouldAccept(Core& core, uint32_t ip, uint64_t now, Refusal& why) {
  auto known = core.Addresses.find(ip);
  if (known != core.Addresses.end() && known->second.CutUntil > now) {
    why = Refusal::CutOff;
    return false;
  }
  why = core.FreeIds.empty() ? Refusal::TooMany
        : known != core.Addresses.end() && known->second.Conns >= core.Limit.PerAddress ? Refusal::FromAddress
                                                                                        : Refusal{};
  return why == Refusal{};
}

ConnId Accept(Core& core, Endpoint from, bool web, uint64_t now, Refusal& why) {
  if (!WouldAccept(core, from.Ip, now, why) ||
      (!core.Addresses.count(from.Ip) && core.Addresses.size() >= core.Limit.Addresses && !ForgetOldest(core))) {
    if (why == Refusal{}) why = Refusal::TooMany;
    NoteRefusal(core, from.Ip, why, now);
    return NoConn;
  }
  const ConnId c = core.FreeIds.back();
  core.FreeIds.pop_back();
  AddressRecord& a = core.Addresses[from.Ip];
  ++a.Conns;
  a.LastSeen = now;
  Conn& conn = core.Conns[c];
  conn = Conn{};
  conn.Is = Role::Lobby;
  conn.Web = web;
  conn.From = from;
  conn.Since = conn.LastHeard = conn.TokensAt = now;
  conn.Tokens = core.Limit.Burst;
  return c;
}

void Receive(Core& core, ConnId c, uint8_t channel, const uint8_t* data, size_t size, uint64_t now) {
  if (c >= core.Conns.size()) return;
  Conn& conn = core.Conns[c];
  if (conn.Is == Role::Free || conn.Is == Role::Closing) return;
  // The token is taken first, so messages sent while an answer is held back use up the allowance
  // and also count as drops.
  if (!TakeToken(core, conn, now) || conn.Holding) {
    if (++conn.Drops > core.Limit.FloodDrops) CloseConn(core, c);
    return;
  }
  // Messages dropped above do not get this far, and so do not keep a connection from timing out.
  conn.LastHeard = now;
  if (channel != ChannelMeet && !conn.Web) {
    Room* room = RoomOf(core, conn);
    if (room && (conn.Is == Role::Host || conn.Is == Role::Joiner))
      Relay(core, *room, conn.Is == Role::Host ? 0 : 1, channel == ChannelReliable, data, size);
    return;
  }
  Message m;
  if (ReadMessage(data, size, m)) {
    TakeMessage(core, c, m, now);
  } else if (++conn.Drops > core.Limit.FloodDrops) {
    CloseConn(core, c);
  }
}

void Disconnected(Core& core, ConnId c, uint64_t now) {
  if (c >= core.Conns.size() || core.Conns[c].Is == Role::Free) return;
  LeaveQueue(core, c);
  LeaveRoom(core, c, now);
  Conn& conn = core.Conns[c];
  auto a = core.Addresses.find(conn.From.Ip);
  if (a != core.Addresses.end() && a->second.Conns > 0) --a->second.Conns;
  conn = Conn{};
  core.FreeIds.push_back(c);
}

void Tick(Core& core, uint64_t now) {
  for (ConnId c = 0; c < core.Conns.size(); ++c) {
    Conn& conn = core.Conns[c];
    if (conn.Holding && now >= conn.AnswerAt) {
      conn.Holding = false;
      Refuse(core, c, conn.Answer, now);
    }
    if (conn.Is == Role::Spectator)
      if (Room* room = RoomOf(core, conn)) PushTo(core, c, *room);
  }
  FlushLog(core.Log, now);
  if (now - core.LastSweep >= SweepEveryMs) {
    core.LastSweep = now;
    Sweep(core, now);
  }
}

size_t RoomCount(const Core& core) { return core.Rooms.size(); }

}  // namespace meet
