/*
 * Takes one session from joining the runner to its exit status, calling the front end back at each
 * stage. The peer is met before the PC is built, so a failed meeting returns early without Started
 * or Ended being called. A replay's seeker is attached before the run.
 */
#include "frontends/start/start_up.h"

#include <memory>

#include "ai/computer_player.h"
#include "session/peer_gate.h"
#include "session/replay/replay_seek.h"

int RunStartUp(Session& session, FrontEnd& front) {
  HostRunner& runner = front.Runner();
  JoinSession(session, runner);
  // A host meets the other player here, its picture saying so meanwhile.
  std::string why;
  if (MeetInWindow(session, runner, front.WaitShower(), why) != 0) {
    front.MeetFailed(why);
    return HostStatus::NetworkFailed;
  }
  const bool networked = session.Peer != nullptr;
  front.Met(networked ? session.Peer->Title() : ComputerWindowTitle(session.Options), networked);
  // A replay can jump (Left, Right, Home) through states saved as it plays.
  std::unique_ptr<ReplaySeeker> seeker;
  // SeekerSlots is -1, so it passes this test as nonzero and picks the constructor without a
  // count. With 0 the seeker stays null and RunSession does the running.
  if (const int slots = session.Replay->Replaying ? front.SeekSlots(session) : 0) {
    ReplayPlayer& player = session.Replay->Player;
    seeker = slots == FrontEnd::SeekerSlots ? std::make_unique<ReplaySeeker>(player)
                                            : std::make_unique<ReplaySeeker>(player, slots);
    AddWatcher(runner, *seeker);
    front.Seeking(*seeker);
  }
  auto pc = std::make_unique<Pc>(runner, session.Options.Machine);
  front.Started(*pc);
  const int ran = seeker ? RunReplaySession(runner, *pc, *seeker) : RunSession(runner, *pc);
  const int status = FinishSession(session, *pc, runner, ran);
  front.Ended(*pc, status);
  return status;
}
