#pragma once
// The setup dialog: the display mode list and the four check boxes, before anything else runs.

#include "shell/display_mode_table.h"
#include "shell/options.h"
#include "shell/setup_choices.h"

// The modes of the first display device as the dialog lists them (filtered and ordered).
DisplayModeTable listedDisplayModes();

// Runs the modal dialog over `table` and returns the choices taken with OK ("Blow my brains").
// Cancel ("Blow my shoe", Escape, closing the window) ends the process with status 0.
// Fatal: no display for the dialog ("Couldn't init splash screen"), an empty table
// ("No modes found... Quitting now").
SetupChoices runSetupDialog(const DisplayModeTable& table);

// The choices when the command line skips the dialog: the presets, with the dialog's default
// mode unless --mode named one; a full-screen mode must be one the dialog would list.
SetupChoices choicesFromOptions(const Options& options, const DisplayModeTable& table);
