#pragma once

// The demo's title: the setup dialog's and the splash's window text, and the window title.
inline const char* demoTitle() { return "Zun by Vantrel"; }
