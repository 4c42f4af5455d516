/*
 * Chooses a sentence of advice by searching the failure reason for known phrases, and joins it to
 * the reason as a message for the player. The phrases must match the wording of the reasons raised
 * elsewhere: a reworded one silently falls through to the general advice.
 */
#include "frontends/start/failure_advice.h"

#include <cctype>

namespace {

struct Advice {
  const char* Says;  // a part of the reason
  const char* Next;
};

// The first that matches wins: the reasons the meeting server and the link give.
constexpr Advice Advices[] = {
    {"no room with that code", "Check the code with the other player and join again."},
    {"room code", "Check the code with the other player and join again."},
    {"room is full", "Ask the other player to host a new room, or host one yourself."},
    {"server is full", "Try again in a while, or play on this network."},
    {"wrong codes", "Wait a while before joining again."},
    {"session has ended", "Ask the other player to host a new room."},
    {"version", "Both players need the same version of DREDMOLE."},
    {"other player left", "Host or join a new game."},
    {"stopped answering", "Check the network, then host or join a new game."},
    {"already playing", "That host is in a game already: ask for a new one, or host one yourself."},
    {"cannot find", "Check the name of the machine or server: it is not known here."},
    {"meeting server", "Check the meeting server in Keys and settings, or play on this network."},
    {"answer", "Check that the other side is running and can be reached, then try again."},
    {"closed the connection", "Host or join a new game."},
    {"no other player", "Host again when the other player is ready."},
    {"stopped waiting", "Choose a game to play."},
};

}  // namespace

std::string WhatToDoNext(const std::string& why) {
  // Table order matters, because short phrases such as "answer" can occur in longer reasons. A
  // reason with both "cannot find" and "meeting server" gets the advice about the name, as that
  // row comes first.
  for (const Advice& a : Advices)
    if (why.find(a.Says) != std::string::npos) return a.Next;
  return "Choose a game to try again.";
}

std::string FailureMessage(const std::string& why) {
  std::string text = why;
  // The cast keeps bytes above 127 from reaching toupper as negative values, which is undefined.
  if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
  if (!text.empty() && text.back() != '.') text += '.';
  // The lookup is case-sensitive, so it takes the untouched reason. "room is full" becomes "Room
  // is full. Ask the other player to host a new room, or host one yourself."
  return text + " " + WhatToDoNext(why);
}
