/*
 * Declares the help page drawing, done on the passed Program's machine.
 */
#pragma once

struct Program;

void ShowInstructions(Program& p);
void ShowInformation(Program& p);
void ShowEscPrompt(Program& p);
void DrawBottomRule(Program& p);
