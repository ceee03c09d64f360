#pragma once
// The stats overlay: text in the 8 x 8 font "statFont" on a grid of 60 columns and 30 rows
// (row 0 at the top), independent of the window's size. Drawn only with "Show stats" on.

// Draws the formatted text from cell (column, row) to the right, up to a CR or LF. The vertices
// are in device coordinates: both matrices must be the identity.
void drawText(int column, int row, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Makes the overlay draw the lines that code below the shell writes with statsText (the
// renderer's camera read-out).
void installStatsText();

// The frame loop's three lines (only with "Show stats" on): frame rate, the 21-time average, demo
// time (seconds).
void drawStatsLines(float t, double frameTime);
