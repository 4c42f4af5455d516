/*
 * Hands a tank's pulses to the page, side as pad place.
 */
#include "frontends/web/web_rumble.h"

#include "frontends/web/web_page.h"

void WebRumble::Pulse(int side, uint16_t strength, uint32_t milliseconds) {
  web_rumble(side, strength, int(milliseconds));
}
