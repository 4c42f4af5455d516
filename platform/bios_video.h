#pragma once
#include "platform/registers.h"

struct Pc;

// Interrupt 10h: mode set, cursor, blink switch and colour registers.
void BiosVideoService(Pc& pc, Registers& regs);
