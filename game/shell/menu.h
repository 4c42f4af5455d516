/*
 * Menu loop that returns on QuitRequested, with its world and screen resets.
 */
#pragma once

struct Program;

void MenuLoop(Program& p);
void StartNewWorld(Program& p);
void ClearMenuArea(Program& p);
