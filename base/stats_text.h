#pragma once
// Lines of the stats overlay written by code below the shell, such as the renderer's camera
// read-out. The shell installs the overlay's text drawing as the sink at start-up; without a sink
// the lines go nowhere.

// Draws text from cell (column, row) of the overlay's 60 x 30 grid, row 0 at the top.
using StatsTextSink = void (*)(int column, int row, const char* text);
void setStatsTextSink(StatsTextSink sink);

// With "Show stats" on, formats the line (cut to 511 characters) and hands it to the sink.
void statsText(int column, int row, const char* format, ...) __attribute__((format(printf, 3, 4)));

// No sink; for tests.
void statsTextReset();
