#pragma once
#include <cstdint>

struct Program;
struct RoundState;
struct TankBrain;

// Fighting: lines of fire, the other tank's shots, and the look ahead.

// Frames it waits at most beside a line for the shots along it to pass.
constexpr int16_t MaxWait = 18;

// Whether (x, y) lies in the line of fire along ray d from the other tank.
bool InRay(const TankBrain& b, int d, int x, int y);
// Whether shots of the other tank fly out along its ray d now (those its level may see).
bool ShotsAlong(const TankBrain& b, const RoundState& r, int d);
// Fire when the other tank is in line (turning to it first); false when there is none.
bool Engage(TankBrain& b, const Program& p, const RoundState& r, uint8_t& keys);
// A step out of the way of a shot that would hit it, at the last moment; false when none is due.
bool Dodge(const TankBrain& b, const Program& p, const RoundState& r, uint8_t& keys);
// Near the other tank: `keys` weighed against other moves played a few
// frames ahead; true when a better one replaced them.
bool ChooseAhead(TankBrain& b, const Program& p, const RoundState& r, uint8_t& keys);
