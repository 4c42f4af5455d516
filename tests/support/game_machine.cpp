/*
 * Forwards the fixture's world allocation to the game's own start-up routine.
 */
#include "support/game_machine.h"

#include "game/shell/startup.h"

void GameMachine::AllocateWorld() { ::AllocateWorld(*Game); }
