#pragma once
// Modal message boxes, the stand-in for the system's "Error"/"Warning" boxes.

enum class MessageBoxKind { error, warning };

// Shows `text` in a modal box titled "Error" or "Warning" and waits until it is closed.
// Returns false (and shows nothing) when no X display can be opened.
bool showMessageBox(MessageBoxKind kind, const char* text);
