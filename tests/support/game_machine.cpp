/*
 * Gives test machines their world through the start-up code's own function.
 */
#include "support/game_machine.h"

#include "shell/startup.h"

// Without the leading :: the name would find this member, which takes no argument.
void GameMachine::AllocateWorld() { ::AllocateWorld(*Game); }
