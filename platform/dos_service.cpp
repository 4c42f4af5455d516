// The DOS services the program calls through interrupt 21h: date, time and vectors.
#include "platform/dos_service.h"

#include "platform/pc.h"

void DosService(Pc& pc, Registers& regs) {
  switch (regs.AH()) {
    case 0x2A: {
      // The date is worked out from Config.Clock and the host's elapsed time, so it moves on with
      // emulated time.
      const DateTime now = AdvanceDateTime(pc.Config.Clock, Now(pc));
      regs.CX = now.Year;
      regs.SetDH(now.Month);
      regs.SetDL(now.Day);
      regs.SetAL(DayOfWeek(DaysFromDate(now.Year, now.Month, now.Day)));
      break;
    }
    case 0x2C: {
      const DateTime now = AdvanceDateTime(pc.Config.Clock, Now(pc));
      regs.SetCH(now.Hour);
      regs.SetCL(now.Minute);
      regs.SetDH(now.Second);
      regs.SetDL(now.Hundredths);
      break;
    }
    case 0x25: {
      // A vector takes four bytes, offset word first, then segment: AL = 9 stores DX at 24h and DS
      // at 26h, the order GetInterruptVector reads.
      const uint32_t at = Address::InterruptVectors + 4u * regs.AL();
      pc.Mem.SetWord(at, regs.DX);
      pc.Mem.SetWord(at + 2, regs.DS);
      break;
    }
    case 0x35: {
      const FarPtr p = GetInterruptVector(pc, regs.AL());
      regs.ES = p.Segment;
      regs.BX = p.Offset;
      break;
    }
    // An unsupported function leaves every register and flag as the caller set it.
    default:
      break;
  }
}
