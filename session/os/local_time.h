#pragma once
#include "platform/clock.h"

// The local date and time now, for a PC whose clock should be set like a real one.
DateTime LocalDateTime();
