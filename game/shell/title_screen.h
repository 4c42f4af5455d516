#pragma once

struct Program;

// The title, credit line and menu box, and after a match the statistics panel.
void DrawTitleScreen(Program& p);
