#pragma once
// Key presses sent to a shown FLTK window through the X server, as a keyboard would.

class Fl_Window;

void sendReturnKey(Fl_Window* window);
