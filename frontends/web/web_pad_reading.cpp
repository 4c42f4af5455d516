// The page reads its pads through the program, so that the page and the
// window turn a stick and a trigger into the same controls.
#include <emscripten.h>

#include "frontends/common/pad_controls.h"

extern "C" {

// A pad's reading as the page has it (axes of 32767; D-pad, A, Start and Back
// as 1 << PadControl) into the controls it holds, 1 << PadControl.
EMSCRIPTEN_KEEPALIVE uint32_t web_pad_controls(uint32_t buttons, int trigger, int stickX, int stickY) {
  PadReading reading;
  reading.Buttons = buttons;
  reading.Trigger = trigger;
  reading.StickX = stickX;
  reading.StickY = stickY;
  return PadControlBits(reading);
}

}  // extern "C"
