#pragma once

struct Pc;
struct SdlHost;

// Keys held while DOS started the program went through the BIOS before it
// ran: a Ctrl+Alt held at start-up is how the program's diagnostic is asked
// for. Sends Ctrl, Alt and Shift that are held now as make codes and lets the
// BIOS take them, whether or not the window has the focus yet.
void TakeKeysHeldAtStart(SdlHost& host, Pc& pc);
