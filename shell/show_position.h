#pragma once
// Where the show is: begun at a chosen time, paused, moved to another time, or given its project
// read again. The music, the demo clock and the timeline always move together, so picture and
// sound stay in step.

struct PartDispatcher;

// --start: the show begins at `seconds` instead of the project's start time. Called after the
// project is loaded, before the parts before the start run and the music starts; a start at or
// after the project's end is fatal there ("Starting after end!").
void setShowStart(PartDispatcher& parts, float seconds);

// Where the show began: the --start time, else the project's start time.
float showStartTime();

// Music and clock stop together and go on together from where they stood.
void pauseShow(bool paused);
bool showPaused();

// Plays on from `seconds` (kept between 0 and the project's total time; reaching the total ends
// the show as ever). The music and the clock jump there; the parts that have ended by then run
// once at their midpoints, as before the first frame, so state they set is where it would be.
void seekShow(float seconds);

// Reads test.kvp again into the same scenes and textures, binding its parts anew; the time, the
// music and a --start stay. The parts that have ended run once, as after a seek. A fault in the
// file ends the program with its message, as at start-up.
void reloadShow();

void showPositionReset();  // for tests
