/*
 * Collects the start-up choices, either from a modal FLTK window or from command-line presets. The
 * dialog path fills the widgets from a mode table, handles events until a callback hides the
 * window, then reads the widgets back into a SetupChoices. A selected line is turned back into a
 * table index, so the same unchanged table has to serve both for filling the list and for reading
 * it. The command-line path skips the widgets and checks a full-screen mode against that kind of
 * table instead.
 */
#include "shell/setup_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/report.h"
#include "platform/display_modes.h"
#include "platform/fltk_display.h"
#include "shell/title.h"

namespace {

// The layout is drawn up in dialog units; two pixels make one unit.
int px(int dialogUnits) { return dialogUnits * 2; }

constexpr int kLabelSize = 13;

// The window owns the widgets: FLTK makes those created before end() its children and deletes them
// with it. The raw pointers are therefore valid just as long as `window` is.
struct SetupDialog {
  std::unique_ptr<Fl_Double_Window> window;
  Fl_Hold_Browser* modeList = nullptr;
  Fl_Check_Button* fullScreen = nullptr;
  Fl_Check_Button* noSound = nullptr;
  Fl_Check_Button* showStats = nullptr;
  Fl_Check_Button* useStripCache = nullptr;
  // An index into the mode table, counted from 0; -1 until build() sets it.
  int defaultIndex = -1;
  bool accepted = false;
};

// Takes y and width in dialog units. FLTK keeps the label pointer without copying the text, so
// pass a string that outlives the box, such as a literal. The box joins whichever window is
// currently being built.
Fl_Check_Button* addCheckBox(int y, int width, const char* label, bool checked) {
  auto* box = new Fl_Check_Button(px(129), px(y), px(width), px(8), label);
  box->labelsize(kLabelSize);
  box->value(checked ? 1 : 0);
  return box;
}

// Hiding the window ends the wait loop in runSetupDialog; `accepted` is what tells this ending
// from any other.
void onOk(Fl_Widget*, void* data) {
  auto& d = *static_cast<SetupDialog*>(data);
  d.accepted = true;
  d.window->hide();
}

// Cancel, Escape and the window's close box all quit, as the dialog's Cancel does.
void onCancel(Fl_Widget*, void*) { std::exit(0); }

void build(SetupDialog& d, const DisplayModeTable& table) {
  d.window = std::make_unique<Fl_Double_Window>(px(192), px(125), demoTitle());
  // FLTK runs this callback for the close box and for Escape; its default one would just hide the
  // window.
  d.window->callback(onCancel);
  d.modeList = new Fl_Hold_Browser(px(7), px(7), px(112), px(111));
  d.modeList->textsize(kLabelSize);
  d.modeList->has_scrollbar(Fl_Browser_::VERTICAL);
  d.fullScreen = addCheckBox(7, 56, "Fullscreen", true);
  d.noSound = addCheckBox(15, 56, "No sound", false);
  d.showStats = addCheckBox(23, 56, "Show stats", false);
  d.useStripCache = addCheckBox(31, 47, "Use *.KVF", false);
  // Hidden, the box keeps its value of 0, so choices read from the dialog have useStripCache
  // false.
  d.useStripCache->hide();
  // The default button: Enter presses it too. A plain button, as the return arrow would not fit.
  auto* ok = new Fl_Button(px(129), px(86), px(56), px(14), "Blow my brains");
  ok->labelsize(kLabelSize);
  ok->shortcut(FL_Enter);
  ok->callback(onOk, &d);
  auto* cancel = new Fl_Button(px(129), px(104), px(56), px(14), "Blow my shoe");
  cancel->labelsize(kLabelSize);
  cancel->callback(onCancel);
  // Ends the adding of children; widgets created later would otherwise land in this window too.
  d.window->end();
  d.window->set_modal();

  for (int i = 0; i < table.count; ++i) d.modeList->add(modeText(table.modes[i]).c_str());
  d.defaultIndex = defaultModeIndex(table);
  d.modeList->value(d.defaultIndex + 1);  // the browser counts lines from 1
  // Scrolls the list so that the preselected mode is in view even when it stands far down.
  d.modeList->middleline(d.defaultIndex + 1);
}

SetupChoices readChoices(const SetupDialog& d, const DisplayModeTable& table) {
  // Nothing selected cannot happen in a hold browser; should it, take the default rather than
  // index before the table.
  int index = d.modeList->value() - 1;
  if (index < 0 || index >= table.count) index = d.defaultIndex;
  SetupChoices c;
  c.mode = table.modes[index];
  c.fullScreen = d.fullScreen->value() != 0;
  c.noSound = d.noSound->value() != 0;
  c.showStats = d.showStats->value() != 0;
  c.useStripCache = d.useStripCache->value() != 0;
  return c;
}

}  // namespace

DisplayModeTable listedDisplayModes() { return buildModeTable(enumerateDisplayModes()); }

SetupChoices runSetupDialog(const DisplayModeTable& table) {
  if (!openFltkDisplay()) demoError("Couldn't init splash screen");
  if (table.count == 0) demoError("No modes found... Quitting now");
  SetupDialog d;
  build(d, table);
  // Centres the window, which is 384 x 250 pixels: on a 1920 x 1080 screen it goes to (768, 415).
  d.window->position((Fl::w() - d.window->w()) / 2, (Fl::h() - d.window->h()) / 2);
  d.window->show();
  while (d.window->shown()) Fl::wait();
  // No event loop runs after this point for the dialog, so the hiding is sent to the display now.
  Fl::flush();
  if (!d.accepted) std::exit(0);
  return readChoices(d, table);
}

// A windowed preset may have any size, as the table is consulted just for full screen or when no
// mode was given. SetupChoices starts with fullScreen true, so a mode given without a word on full
// screen is checked as well.
SetupChoices choicesFromOptions(const Options& options, const DisplayModeTable& table) {
  SetupChoices c;
  applyOptions(options, c);
  if (!options.mode) {
    const int index = defaultModeIndex(table);
    if (index < 0) demoError("No modes found... Quitting now");
    c.mode = table.modes[index];
  } else if (c.fullScreen && findMode(table, c.mode) < 0) {
    std::string listed;
    for (int i = 0; i < table.count; ++i) listed += (i ? ", " : "") + modeText(table.modes[i]);
    demoError("Display mode %s is not offered in full screen; offered: %s",
              modeText(c.mode).c_str(), table.count ? listed.c_str() : "none");
  }
  return c;
}
