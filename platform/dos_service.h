#pragma once
#include "platform/registers.h"

struct Pc;

// Interrupt 21h: time, date and interrupt vectors.
void DosService(Pc& pc, Registers& regs);
