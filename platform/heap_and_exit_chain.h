#pragma once
#include <cstdint>

#include "platform/memory.h"

// The runtime's heap in emulated conventional memory: blocks are taken one
// after another from the bottom, so consecutive blocks lie back to back.
struct DosHeap {
  uint32_t Next = Address::HeapStart;  // linear address of the next block
  uint32_t End = Address::HeapStart;
};

void InitHeap(DosHeap& h, uint32_t freeBytes);
uint32_t HeapMaxAvail(const DosHeap& h);
// Takes a block; returns false (and takes nothing) when it does not fit.
bool HeapGetMem(DosHeap& h, uint32_t size, FarPtr& out);

// Shutdown handlers, most recently registered first, as a chain.
struct Pc;
using ExitHandlerFn = void (*)(Pc& pc, void* context);
struct ExitChain {
  static constexpr int Capacity = 8;
  ExitHandlerFn Handlers[Capacity] = {};
  void* Contexts[Capacity] = {};
  int Count = 0;
};
