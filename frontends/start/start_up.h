#pragma once
#include <functional>
#include <string>

#include "frontends/start/build_session.h"

struct ReplaySeeker;

// What a front end with a picture (the window, the page) adds to a session
// that OpenSession has opened: its runner, how it shows the wait for the other
// player, the title, a replay's jumps, and its devices once the PC exists.
struct FrontEnd {
  virtual ~FrontEnd() = default;
  virtual HostRunner& Runner() = 0;
  // Tells what a waiting host waits for; false once the player stopped it. Null: nothing shown.
  virtual std::function<bool(const std::string&)> WaitShower() { return nullptr; }
  // The wait for the other player failed: `why` without the program's name.
  virtual void MeetFailed(const std::string& why) = 0;
  // The other player is there (or none was needed): the session's title, and
  // whether another machine is in it; the front end adds its own watchers now.
  virtual void Met(const std::string& title, bool networked) = 0;
  // A replay's saved states for jumps: 0 for no jumps, SeekerSlots for as many as a seeker keeps.
  static constexpr int SeekerSlots = -1;
  virtual int SeekSlots(const Session&) const = 0;
  virtual void Seeking(ReplaySeeker& seeker) = 0;
  // The PC exists and is about to run; it is still there when Ended is called.
  virtual void Started(Pc& pc) = 0;
  virtual void Ended(Pc&, int /*status*/) {}
};

// Joins the session to the front end's runner, meets the other player, runs
// the PC until the session ends and lets the session have its say: the exit
// status. Everything it made is gone when it returns, so another session can
// start in the same process.
int RunStartUp(Session& session, FrontEnd& front);
