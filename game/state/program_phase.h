#pragma once
#include <cstdint>

// Where the program is now, kept by the program itself at each change so that
// front ends (computer players, pads, the page, recordings) never have to work
// it out from the records. Setting it changes nothing the player sees.
enum class ProgramPhase : uint8_t {
  Starting,     // before the menu: the start-up diagnostic, a refusal
  Menu,         // the title screen and its menu
  Statistics,   // the title screen with the last match's statistics
  Page,         // the instructions or the information page
  MatchSetup,   // the world is finished and the match prepared
  RoundIntro,   // "ROUND n" and the score
  RoundFrame,   // the frames of a round
  AfterImage,   // the round's last picture and its debris
  MatchEndMap,  // the map of the world after a match
  Ending,       // the shutdown handlers run
};

// The match's own keyboard routine reads the tank keys in these phases.
constexpr bool TankKeysLive(ProgramPhase p) {
  return p == ProgramPhase::RoundIntro || p == ProgramPhase::RoundFrame || p == ProgramPhase::AfterImage;
}
// A match is under way, from its set-up to its map.
constexpr bool InMatch(ProgramPhase p) { return p >= ProgramPhase::MatchSetup && p <= ProgramPhase::MatchEndMap; }
const char* PhaseName(ProgramPhase p);
