/*
 * Passes on the detected adapter code as a signed 16-bit value.
 */
#include "game/display/adapter.h"

#include "game/state/program.h"

int16_t DetectAdapter(Program& p) { return int16_t(DetectGraph(p.pc)); }
