#pragma once

struct Program;

// The help pages draw and return at once; the menu loop goes on behind them.
void ShowInstructions(Program& p);
// Stage 1, a wait for one key (taken whole, with no other effect), stage 2.
void ShowInformation(Program& p);
// The rule on row 24 and " Press <ESC> for main menu." on row 25.
void ShowEscPrompt(Program& p);
// Underscores in dark grey across row 24, straight into screen memory.
void DrawBottomRule(Program& p);
