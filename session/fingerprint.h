#pragma once
#include <cstdint>

struct Program;
struct RoundState;

// The one 64-bit fingerprint of everything that shapes what the players see
// and hear next: the random source, the shell and its keyboard table, the
// world and its generator, the match record, the round (when given), the
// screen memory and the BIOS data, the video adapter's registers and the
// speaker with its schedule of tones. Network play compares it between the
// two machines, replays check it at their checkpoints, the soak reports it.
// Field by field (no padding counts) and little-endian word by word, so the
// value is the same on every compiler, build type and machine. Every member of
// the state's structs is named there, hashed or said why not, so a member
// added to one fails to build until it is.
uint64_t StateFingerprint(const Program& p, const RoundState* round);
