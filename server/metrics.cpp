/*
 * Renders the server's state as one page of Prometheus text. MetricsText walks the rooms once and
 * the connections once to count the gauges afresh, takes the running totals from core.Count, and
 * appends everything to one string through Family, Sample and One. The core is only read and
 * nothing is kept between calls, so each page stands on its own.
 */
#include "server/metrics.h"

namespace meet {
namespace {

// The text format wants these two lines once per metric name, ahead of its samples: a metric with
// labels calls this once, then Sample for each label value.
void Family(std::string& out, const char* name, const char* type, const char* help) {
  out.append("# HELP ").append(name).append(" ").append(help).append("\n");
  out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

// With a `label`, `is` must not be null. It goes in unescaped, so it must hold no quote, backslash
// or line break.
void Sample(std::string& out, const char* name, uint64_t value, const char* label = nullptr, const char* is = nullptr) {
  out.append(name);
  if (label) out.append("{").append(label).append("=\"").append(is).append("\"}");
  out.append(" ").append(std::to_string(value)).append("\n");
}

void One(std::string& out, const char* name, const char* type, const char* help, uint64_t value) {
  Family(out, name, type, help);
  Sample(out, name, value);
}

}  // namespace

std::string MetricsText(const Core& core, uint64_t residentBytes) {
  uint64_t byWay[4] = {}, ended = 0, seats = 0, spectators = 0, lobby = 0, queued = 0;
  for (const auto& [key, room] : core.Rooms) {
    // An ended room counts as ended whatever its way was, so the five samples add up to the number
    // of rooms.
    if (room.Over) ++ended;
    else ++byWay[int(room.Way)];
  }
  for (const Conn& c : core.Conns) {
    seats += c.Is == Role::Host || c.Is == Role::Joiner;
    spectators += c.Is == Role::Spectator;
    lobby += c.Is == Role::Lobby;
    queued += c.Is == Role::Queued;
  }
  const Counters& n = core.Count;
  std::string out;
  Family(out, "dredmole_rooms", "gauge", "Rooms open now, by the way their session travels.");
  // Indexed by the number of room.Way, so the order here must follow that enum's values.
  constexpr const char* Ways[] = {"waiting", "choosing", "direct", "relay"};
  for (int w = 0; w < 4; ++w) Sample(out, "dredmole_rooms", byWay[w], "way", Ways[w]);
  Sample(out, "dredmole_rooms", ended, "way", "ended");
  One(out, "dredmole_seats", "gauge", "Players in rooms now.", seats);
  One(out, "dredmole_spectators", "gauge", "Spectators in rooms now.", spectators);
  One(out, "dredmole_lobby_connections", "gauge", "Connections in no room yet.", lobby);
  One(out, "dredmole_quick_match_waiting", "gauge", "Players waiting for a quick match now.", queued);
  One(out, "dredmole_quick_matches_total", "counter", "Rooms a quick match paired.", n.QuickMatches);
  One(out, "dredmole_rooms_opened_total", "counter", "Rooms opened.", n.RoomsOpened);
  One(out, "dredmole_rooms_ended_total", "counter", "Rooms whose players have both left.", n.RoomsEnded);
  One(out, "dredmole_relayed_bytes_total", "counter", "Session bytes relayed between seats.", n.RelayedBytes);
  One(out, "dredmole_relayed_datagrams_total", "counter", "Session datagrams relayed between seats.",
      n.RelayedDatagrams);
  Family(out, "dredmole_refusals_total", "counter", "Askers turned away, by reason.");
  // Reasons count from 1. One with a count of zero is written too, so its series exists from the
  // first scrape.
  for (uint8_t why = 1; why <= LastRefusal; ++why)
    Sample(out, "dredmole_refusals_total", n.Refusals[why], "reason", RefusalName(why));
  One(out, "dredmole_cut_offs_total", "counter", "Addresses cut off for guessing codes.", n.CutOffs);
  One(out, "dredmole_redirects_total", "counter", "Askers sent to the server of the community that holds their room.",
      n.Redirects);
  One(out, "process_resident_memory_bytes", "gauge", "Resident memory size in bytes.", residentBytes);
  return out;
}

}  // namespace meet
