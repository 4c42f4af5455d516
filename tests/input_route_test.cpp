// The input route: which source may press which key, by seat and phase.
#include <gtest/gtest.h>

#include "session/input_route.h"

namespace {

// The second field marks an extended key, so Keypad8 and CursorUp, or LeftCtrl and RightCtrl,
// share a make code and differ only in the flag. The tests compare both fields where the resulting
// key matters, and look for make code 0 where the route must swallow the key.
constexpr PcKey W{0x11, false}, CursorUp{0x48, true}, Keypad8{0x48, false}, X{0x2D, false}, Left{0x4B, true},
    D{0x20, false}, RightCtrl{0x1D, true}, LeftCtrl{0x1D, false}, Enter{0x1C, false}, KeypadEnter{0x1C, true},
    F1{0x3B, false}, Esc{0x01, false}, GreyW{0x11, true}, Down{0x50, true}, Right{0x4D, true}, A{0x1E, false};

// Gives only the other seat to the peer; the own seat keeps its default holder until a test
// replaces it.
SessionSeats Networked(Seat own) {
  SessionSeats s;
  s.Networked = true;
  s.Tank[int(OtherSeat(own))] = SeatHolder::Peer;
  return s;
}

// Blue and Green are the keys expected when this machine holds that seat. Left, for example,
// becomes A for BLUE and stays Left for GREEN, while X stays X for BLUE and becomes Down for
// GREEN.
TEST(InputRoute, InANetworkSessionEitherKeySetDrivesThisMachinesTank) {
  struct Case {
    PcKey Local, Blue, Green;
  };
  const Case cases[] = {
      {W, W, CursorUp},          {CursorUp, W, CursorUp},    {Keypad8, W, CursorUp},
      {X, X, Down},              {Left, A, Left},            {D, D, Right},
      {RightCtrl, LeftCtrl, Enter}, {KeypadEnter, LeftCtrl, Enter},
      {F1, F1, F1},              {Esc, Esc, Esc},                  // no key of either set
      {GreyW, W, CursorUp},  // the game reads it by its make code alone: W
  };
  for (const Case& c : cases)
    for (const auto& [seat, want] : {std::pair{Seat::Blue, c.Blue}, std::pair{Seat::Green, c.Green}}) {
      InputRoute route;
      route.Seats = Networked(seat);
      EXPECT_EQ(RoutedKey(route, ProgramPhase::RoundFrame, KeySource::Keyboard, c.Local), want)
          << int(c.Local.Make) << " seat " << int(seat);
    }
}

// Index 1 of Tank is GREEN, so BLUE keeps the default holder and the keyboard may still drive it.
TEST(InputRoute, AKeyForASeatItsSourceDoesNotHoldDoesNothingInAMatch) {
  InputRoute computerGreen;
  computerGreen.Seats.Tank[1] = SeatHolder::Computer;
  struct Case {
    ProgramPhase Phase;
    KeySource Source;
    PcKey Key;
    bool Passes;
  };
  const Case cases[] = {
      {ProgramPhase::RoundFrame, KeySource::Keyboard, Enter, false},  // GREEN's fire is the computer's
      {ProgramPhase::RoundFrame, KeySource::Pad, CursorUp, false},
      {ProgramPhase::RoundFrame, KeySource::Script, Left, false},
      {ProgramPhase::RoundFrame, KeySource::Keyboard, LeftCtrl, true},  // BLUE is the person's
      {ProgramPhase::RoundFrame, KeySource::Keyboard, Esc, true},       // shared
      {ProgramPhase::RoundIntro, KeySource::Keyboard, Enter, false},
      {ProgramPhase::Menu, KeySource::Keyboard, Enter, true},           // outside a match a key like any other
      {ProgramPhase::MatchEndMap, KeySource::Keyboard, CursorUp, true},
      {ProgramPhase::RoundFrame, KeySource::Computer, Enter, true},
      {ProgramPhase::RoundFrame, KeySource::Computer, LeftCtrl, false},  // not the computer's seat
      {ProgramPhase::RoundFrame, KeySource::Computer, Esc, false},
  };
  // Only passing or not is checked here, not which key comes out: a swallowed key has make code 0.
  for (const Case& c : cases)
    EXPECT_EQ(RoutedKey(computerGreen, c.Phase, c.Source, c.Key).Make != 0, c.Passes)
        << PhaseName(c.Phase) << " source " << int(c.Source) << " key " << int(c.Key.Make);
}

TEST(InputRoute, AReplayTakesNoLiveKeysAndAComputerOnItsOwnSeatPlaysANetworkSession) {
  InputRoute replay;
  replay.Seats.Replaying = true;
  for (KeySource source : {KeySource::Keyboard, KeySource::Pad, KeySource::Script})
    EXPECT_EQ(RoutedKey(replay, ProgramPhase::Menu, source, F1).Make, 0);

  // Networked hands GREEN to the peer first, then the computer takes BLUE, which leaves no seat
  // for the keyboard or the pad.
  InputRoute hostByComputer;
  hostByComputer.Seats = Networked(Seat::Blue);
  hostByComputer.Seats.Tank[0] = SeatHolder::Computer;
  EXPECT_EQ(RoutedKey(hostByComputer, ProgramPhase::RoundFrame, KeySource::Computer, W), W);
  // The person here holds no tank: neither key set moves one, the menu keys still work.
  EXPECT_EQ(RoutedKey(hostByComputer, ProgramPhase::RoundFrame, KeySource::Keyboard, W).Make, 0);
  // With BLUE held by the person this key would come out as W; here it must not reach the
  // computer's tank by that way.
  EXPECT_EQ(RoutedKey(hostByComputer, ProgramPhase::RoundFrame, KeySource::Keyboard, CursorUp).Make, 0);
  EXPECT_EQ(RoutedKey(hostByComputer, ProgramPhase::RoundFrame, KeySource::Pad, Esc), Esc);
}

}  // namespace
