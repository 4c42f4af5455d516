/*
 * Tells the page of match changes and key bytes, and stops the session for good where a script
 * ends.
 */
#include "frontends/web/web_watchers.h"

#include "frontends/web/web_host.h"
#include "frontends/web/web_page.h"
#include "game/state/program.h"

void MatchWatcher::Waited(HostRunner& runner, Pc&) {
  const bool inMatch = runner.Game && ::InMatch(runner.Game->Phase);
  if (inMatch == InMatch) return;
  InMatch = inMatch;
  web_set_in_match(inMatch ? 1 : 0);
}

void KeyLogWatcher::KeyByte(HostRunner&, uint8_t byte) { web_log_key_byte(byte); }

void ScriptHold::ApplyDue(HostRunner&, Pc& pc, PitTime now) {
  if (now < At) return;
  ShowNow(Host, pc);
  web_run_audio(0);
  web_set_state("held");
  // The page stays alive; what it sends now has nowhere to go.
  for (int32_t event[2];;) {
    // Events are taken and dropped: one left queued would end each wait at once and keep this loop
    // spinning.
    web_wait(1000);
    while (web_take_event(event) != WebEventNone) {
    }
  }
}
