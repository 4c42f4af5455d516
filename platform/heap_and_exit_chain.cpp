/*
 * Hands out blocks by moving Next up towards End; no block is ever given back.
 */
#include "platform/heap_and_exit_chain.h"

void InitHeap(DosHeap& h, uint32_t freeBytes) {
  h.Next = Address::HeapStart;
  h.End = Address::HeapStart + freeBytes;
}

uint32_t HeapMaxAvail(const DosHeap& h) { return h.End - h.Next; }

bool HeapGetMem(DosHeap& h, uint32_t size, FarPtr& out) {
  if (size > HeapMaxAvail(h)) return false;
  // The offset stays below 16: linear 12345h becomes 1234:0005.
  out = FarPtr{uint16_t(h.Next >> 4), uint16_t(h.Next & 15)};
  h.Next += size;
  return true;
}
