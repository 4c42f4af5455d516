/*
 * Carries values into and out of an emulated software interrupt: the caller fills the registers,
 * and the service reads them and writes its results into the same object. Only whole 16-bit words
 * are stored; the byte accessors split them on demand, so word and byte views cannot disagree.
 */
#pragma once
#include <cstdint>

// The register image passed to a software interrupt, as Turbo Pascal's Intr does.
struct Registers {
  uint16_t AX = 0, BX = 0, CX = 0, DX = 0, SI = 0, DI = 0, DS = 0, ES = 0, Flags = 0;

  // Masks at the 8086's own positions in the flags word, bits 0 and 6.
  static constexpr uint16_t CarryFlag = 0x0001;
  static constexpr uint16_t ZeroFlag = 0x0040;

  static constexpr uint8_t High(uint16_t r) { return uint8_t(r >> 8); }
  static constexpr uint8_t Low(uint16_t r) { return uint8_t(r); }
  static constexpr uint16_t Pack(uint8_t high, uint8_t low) { return uint16_t((high << 8) | low); }

  uint8_t AH() const { return High(AX); }
  uint8_t AL() const { return Low(AX); }
  uint8_t BH() const { return High(BX); }
  uint8_t BL() const { return Low(BX); }
  uint8_t CH() const { return High(CX); }
  uint8_t CL() const { return Low(CX); }
  uint8_t DH() const { return High(DX); }
  uint8_t DL() const { return Low(DX); }
  // Each byte setter repacks its word with the other half unchanged: with AX = 1234h, SetAH(0x56)
  // gives 5634h.
  void SetAH(uint8_t v) { AX = Pack(v, AL()); }
  void SetAL(uint8_t v) { AX = Pack(AH(), v); }
  void SetBH(uint8_t v) { BX = Pack(v, BL()); }
  void SetBL(uint8_t v) { BX = Pack(BH(), v); }
  void SetCH(uint8_t v) { CX = Pack(v, CL()); }
  void SetCL(uint8_t v) { CX = Pack(CH(), v); }
  void SetDH(uint8_t v) { DX = Pack(v, DL()); }
  void SetDL(uint8_t v) { DX = Pack(DH(), v); }
  bool Zero() const { return (Flags & ZeroFlag) != 0; }
  // Changes the zero bit alone, so a carry already set survives.
  void SetZero(bool on) { Flags = on ? uint16_t(Flags | ZeroFlag) : uint16_t(Flags & ~ZeroFlag); }
};
