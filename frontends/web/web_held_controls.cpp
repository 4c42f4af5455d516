/*
 * Brings the held keys in line with the wanted ones, letting go of a control's old key before
 * pressing its new one.
 */
#include "frontends/web/web_held_controls.h"

#include "session/input_route.h"
#include "session/runner.h"

bool HoldControls(PcKey* holding, const PcKey* want, int count, HostRunner& runner, Pc& pc, bool paused) {
  bool sent = false;
  for (int control = 0; control < count; ++control) {
    if (holding[control] == want[control]) continue;
    sent |= RouteLetGo(runner, pc, holding[control]);
    holding[control] = PcKey{};
    // While paused `holding` stays empty, so a key still wanted is pressed by the first call after
    // the pause.
    const PcKey key = paused ? PcKey{} : RoutedKey(runner, KeySource::Pad, want[control]);
    if (key.Make == 0) continue;
    holding[control] = key;
    sent |= RouteHold(runner, pc, key);
  }
  return sent;
}
