// Our BIOS video service, interrupt 10h: the functions the program uses.
#include "platform/bios_video.h"

#include "platform/pc.h"

void BiosVideoService(Pc& pc, Registers& regs) {
  VideoAdapter& v = pc.Video;
  // Keeps the page within 0 to 7; the cursor table holds two bytes a page, column then row.
  const uint8_t page = regs.BH() & 7;
  switch (regs.AH()) {
    case 0x00:
      SetVideoMode(v, pc.Mem, regs.AL() & 0x7F);
      break;
    case 0x01:
      v.Crtc[10] = regs.CH();
      v.Crtc[11] = regs.CL();
      // Kept in BIOS memory as well, where function 03h reads it back.
      pc.Mem.SetWord(Address::CursorShape, regs.CX);
      break;
    case 0x02:
      pc.Mem.SetByte(Address::CursorPositions + 2u * page, regs.DL());
      pc.Mem.SetByte(Address::CursorPositions + 2u * page + 1, regs.DH());
      break;
    case 0x03:
      regs.SetDL(pc.Mem.Byte(Address::CursorPositions + 2u * page));
      regs.SetDH(pc.Mem.Byte(Address::CursorPositions + 2u * page + 1));
      regs.CX = pc.Mem.Word(Address::CursorShape);
      break;
    case 0x08: {
      const uint32_t col = pc.Mem.Byte(Address::CursorPositions + 2u * page);
      const uint32_t row = pc.Mem.Byte(Address::CursorPositions + 2u * page + 1);
      // The word puts the character in AL and its attribute in AH. The page chooses only the
      // cursor position, not the screen address.
      regs.AX = pc.Mem.Word(ScreenAddress(v) + CellOffset(row, col));
      break;
    }
    case 0x0F:
      regs.SetAL(v.Mode);
      regs.SetAH(80);
      regs.SetBH(0);
      break;
    case 0x10: {
      // Colour registers that the adapter in use does not have are left alone.
      const AdapterTraits traits = TraitsOf(v.Code);
      if (regs.AL() == 0x00 && traits.HasAttributePalette) {
        v.PaletteRegisters[regs.BL() & 15] = regs.BH() & 63;
      } else if (regs.AL() == 0x03 && traits.HasAttributePalette) {
        v.AttributeBlink = regs.BL() != 0;
      } else if (regs.AL() == 0x10 && traits.HasDac) {
        // An entry is red, green, blue from DH, CH and CL, six bits each, so 0 to 63.
        uint8_t* entry = v.Dac[regs.BX & 0xFF];
        entry[0] = regs.DH() & 63;
        entry[1] = regs.CH() & 63;
        entry[2] = regs.CL() & 63;
      }
      break;
    }
    default:
      break;
  }
}
