/*
 * Drives the real FLTK setup dialog from inside its own event loop and checks the choices it
 * returns. Because runSetupDialog blocks until the dialog is done, each test first leaves an
 * action with whenDialogShows; a timer runs it once the window is up, and the action must finish
 * by ending the dialog. Cases that end the process run as gtest death tests in a child process.
 * The last tests need no dialog: choicesFromOptions makes the same choices from a command line and
 * the mode table.
 */
#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "shell/display_mode_table.h"
#include "shell/options.h"
#include "shell/setup_dialog.h"
#include "tests/shell/x11_key_events.h"
#include "tests/support/test_support.h"

namespace {

using SetupDialogTest = ScratchDirTest;

DisplayModeTable threeModes() {
  return buildModeTable({{800, 600, 32}, {640, 480, 32}, {1024, 768, 16}});
}

// The widget of the shown dialog whose label is `label` (and of the type asked for).
template <typename Widget>
Widget* findWidget(Fl_Window* window, const char* label) {
  // Looks at direct children only and returns the first match, or null. A null label asks for a
  // widget without one, which is how the mode list is found. The cast also accepts derived types,
  // so asking for Fl_Button can return a check button with that label.
  for (int i = 0; i < window->children(); ++i) {
    Fl_Widget* child = window->child(i);
    const bool labelMatches = label ? child->label() && std::strcmp(child->label(), label) == 0
                                    : child->label() == nullptr;
    if (auto* widget = dynamic_cast<Widget*>(child); widget && labelMatches) return widget;
  }
  return nullptr;
}

// FLTK timers take a plain function and a void pointer, so the callable waits here. There is one
// slot: a second action would replace the first.
std::function<void(Fl_Window*)>& pendingAction() {
  static std::function<void(Fl_Window*)> action;
  return action;
}

void actWhenShown(void*) {
  Fl_Window* window = Fl::first_window();
  if (!window || !window->shown()) {
    // An FLTK timeout fires once, so it is set again every 0.05 s until the window is shown.
    Fl::repeat_timeout(0.05, actWhenShown);
    return;
  }
  pendingAction()(window);
}

// Runs `act` on the dialog as soon as the event loop is running it.
void whenDialogShows(std::function<void(Fl_Window*)> act) {
  // Must be called before runSetupDialog, which does not return while the dialog is open. Actions
  // may capture the test's locals by reference because they run inside that call.
  pendingAction() = std::move(act);
  Fl::add_timeout(0.05, actWhenShown);
}

void press(Fl_Window* window, const char* label) {
  Fl_Button* button = findWidget<Fl_Button>(window, label);
  ASSERT_NE(button, nullptr) << label;
  // Runs the button's callback directly, with no mouse event or focus involved.
  button->do_callback();
}

std::string itemsOf(Fl_Browser* list) {
  std::string items;
  // Fl_Browser counts its lines from 1, not 0.
  for (int i = 1; i <= list->size(); ++i) items += std::string(list->text(i)) + " ";
  return items;
}

}  // namespace

TEST_F(SetupDialogTest, ListsTheModesWithTheDefaultsAndOkReturnsThemUntouched) {
  const DisplayModeTable table = threeModes();
  std::string title, items, selected;
  // Starting values that differ from the expected ones, so an action that never ran cannot pass.
  int fullScreen = -1, noSound = -1, stats = -1, stripCache = -1;
  bool stripCacheVisible = true;
  whenDialogShows([&](Fl_Window* window) {
    // The state is copied out while the dialog is up; the checks after runSetupDialog use only
    // these copies.
    title = window->label();
    Fl_Browser* list = findWidget<Fl_Browser>(window, nullptr);
    ASSERT_NE(list, nullptr);
    items = itemsOf(list);
    // A value of 0 means that no line is selected.
    if (list->value() > 0) selected = list->text(list->value());
    fullScreen = findWidget<Fl_Check_Button>(window, "Fullscreen")->value();
    noSound = findWidget<Fl_Check_Button>(window, "No sound")->value();
    stats = findWidget<Fl_Check_Button>(window, "Show stats")->value();
    Fl_Check_Button* kvf = findWidget<Fl_Check_Button>(window, "Use *.KVF");
    stripCache = kvf->value();
    // A hidden widget is still a child of the window, so the box is found although the user does
    // not see it.
    stripCacheVisible = kvf->visible();
    EXPECT_NE(findWidget<Fl_Button>(window, "Blow my shoe"), nullptr);
    press(window, "Blow my brains");
  });
  const SetupChoices choices = runSetupDialog(table);

  EXPECT_EQ(title, "Zun by Vantrel");
  std::string expectedItems;
  // Built from the table itself, so the list must show its modes in the table's order.
  for (int i = 0; i < table.count; ++i) expectedItems += modeText(table.modes[i]) + " ";
  EXPECT_EQ(items, expectedItems);
  EXPECT_EQ(selected, "640x480:32");
  EXPECT_EQ(fullScreen, 1);
  EXPECT_EQ(noSound, 0);
  EXPECT_EQ(stats, 0);
  EXPECT_EQ(stripCache, 0);
  EXPECT_FALSE(stripCacheVisible);

  EXPECT_EQ(modeText(choices.mode), "640x480:32");
  EXPECT_TRUE(choices.fullScreen);
  EXPECT_FALSE(choices.noSound);
  EXPECT_FALSE(choices.showStats);
  EXPECT_FALSE(choices.useStripCache);
  EXPECT_FALSE(Fl::first_window() && Fl::first_window()->shown()) << "the dialog is gone";
}

TEST_F(SetupDialogTest, OkReturnsTheModeAndBoxesTheUserChose) {
  const DisplayModeTable table = threeModes();
  whenDialogShows([&](Fl_Window* window) {
    Fl_Browser* list = findWidget<Fl_Browser>(window, nullptr);
    for (int i = 1; i <= list->size(); ++i)
      if (std::string(list->text(i)) == "1024x768:16") list->value(i);
    // Setting a value from code does not run the widget's callback, so the dialog has to read the
    // widgets when OK is pressed.
    findWidget<Fl_Check_Button>(window, "Fullscreen")->value(0);
    findWidget<Fl_Check_Button>(window, "No sound")->value(1);
    findWidget<Fl_Check_Button>(window, "Show stats")->value(1);
    press(window, "Blow my brains");
  });
  const SetupChoices choices = runSetupDialog(table);
  EXPECT_EQ(modeText(choices.mode), "1024x768:16");
  EXPECT_FALSE(choices.fullScreen);
  EXPECT_TRUE(choices.noSound);
  EXPECT_TRUE(choices.showStats);
  EXPECT_FALSE(choices.useStripCache);
}

TEST_F(SetupDialogTest, TheReturnKeyPressesOkEvenFromTheModeList) {
  whenDialogShows([](Fl_Window* window) {
    Fl_Browser* list = findWidget<Fl_Browser>(window, nullptr);
    list->take_focus();
    list->value(2);
    sendReturnKey(window);
  });
  EXPECT_EQ(modeText(runSetupDialog(threeModes()).mode), "800x600:32");
}

TEST_F(SetupDialogTest, CancelAndClosingEndTheProcessWithStatusZero) {
  // The dialog exits the process itself, which is why each case needs a child process. The empty
  // pattern accepts any error output.
  EXPECT_EXIT(
      {
        whenDialogShows([](Fl_Window* window) { press(window, "Blow my shoe"); });
        runSetupDialog(threeModes());
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        whenDialogShows([](Fl_Window* window) { window->do_callback(); });  // Escape or close box
        runSetupDialog(threeModes());
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SetupDialogTest, NoListedModeIsFatal) {
  // The 8-bit mode does not get into the table, so there is nothing to list. The pattern is a
  // regular expression, hence the escaped dots.
  EXPECT_EXIT(runSetupDialog(buildModeTable({{640, 480, 8}})), ::testing::ExitedWithCode(255),
              "No modes found\\.\\.\\. Quitting now");
}

TEST_F(SetupDialogTest, NoDisplayForTheDialogIsFatal) {
  EXPECT_EXIT(
      {
        setenv("DISPLAY", ":4711", 1);
        runSetupDialog(threeModes());
      },
      ::testing::ExitedWithCode(255), "Couldn't init splash screen");
}

TEST_F(SetupDialogTest, OptionsTakeTheDialogsDefaultModeUnlessOneIsGiven) {
  const DisplayModeTable table = threeModes();
  Options options =
      parseOptions(3, std::array<const char*, 3>{"zun", "--no-dialog", "--stats"}.data());
  // Takes the place of the dialog: with no --mode given, the mode comes from the table.
  SetupChoices c = choicesFromOptions(options, table);
  EXPECT_EQ(modeText(c.mode), "640x480:32");
  EXPECT_TRUE(c.fullScreen);
  EXPECT_TRUE(c.showStats);

  options = parseOptions(3, std::array<const char*, 3>{"zun", "--mode", "1024x768:16"}.data());
  EXPECT_EQ(modeText(choicesFromOptions(options, table).mode), "1024x768:16");

  // in a window any size will do
  options = parseOptions(
      4, std::array<const char*, 4>{"zun", "--windowed", "--mode", "333x222:32"}.data());
  c = choicesFromOptions(options, table);
  EXPECT_EQ(modeText(c.mode), "333x222:32");
  EXPECT_FALSE(c.fullScreen);
}

TEST_F(SetupDialogTest, AFullScreenModeNotListedIsFatal) {
  // The table has 1024x768 with 16 bits only, so size and depth must both match. The message lists
  // the offered modes in table order.
  const Options options =
      parseOptions(3, std::array<const char*, 3>{"zun", "--mode", "1024x768:32"}.data());
  EXPECT_EXIT(choicesFromOptions(options, threeModes()), ::testing::ExitedWithCode(255),
              "Display mode 1024x768:32 is not offered in full screen; offered: 640x480:32, "
              "800x600:32, 1024x768:16");
  const Options none = parseOptions(2, std::array<const char*, 2>{"zun", "--batch"}.data());
  // An empty table has no default to fall back on, and the message is the same as the dialog's.
  EXPECT_EXIT(choicesFromOptions(none, DisplayModeTable{}), ::testing::ExitedWithCode(255),
              "No modes found\\.\\.\\. Quitting now");
}
