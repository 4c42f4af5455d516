#pragma once
#include "platform/registers.h"

struct Pc;

// Our BIOS's keyboard: the routine at vector 9 (shift flags, type-ahead buffer)
// and interrupt 16h functions 00h and 01h.
void BiosKeyboardInterrupt(Pc& pc, void* context);
void BiosKeyboardService(Pc& pc, Registers& regs);
