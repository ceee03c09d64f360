#include "shell/splash.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Progress.H>

#include <memory>
#include <string>

#include "base/progress.h"
#include "base/report.h"
#include "platform/fltk_display.h"
#include "shell/title.h"

namespace {

struct SplashState {
  std::unique_ptr<Fl_Double_Window> window;
  Fl_Progress* bar = nullptr;
  Fl_Box* status = nullptr;
  std::string heading;  // "Loading <title>"; the box keeps a pointer to it
};

SplashState splash;

// The layout is drawn up in dialog units; two pixels make one unit.
int px(int dialogUnits) { return dialogUnits * 2; }

constexpr int kLabelSize = 13;

// The progress sink: shows position and text, then lets FLTK repaint: the start-up has no event
// loop of its own until the show runs, so without this the splash would stay blank while the
// scenes load.
void show(int position, const char* text) {
  auto& s = splash;
  if (!s.window) return;
  s.bar->value(static_cast<float>(position));
  s.status->copy_label(text);
  s.window->redraw();
  Fl::check();
}

// The splash stays until the start-up closes it: the close box and Escape do nothing.
void ignoreClose(Fl_Widget*, void*) {}

}  // namespace

void openSplash() {
  auto& s = splash;
  if (batchMode() || s.window || !openFltkDisplay()) return;
  setProgressSink(show);
  s.window = std::make_unique<Fl_Double_Window>(px(166), px(47), demoTitle());
  s.window->callback(ignoreClose);
  s.heading = std::string("Loading ") + demoTitle();
  auto* heading = new Fl_Box(px(40), px(7), px(94), px(9), s.heading.c_str());
  heading->labelsize(kLabelSize);
  s.bar = new Fl_Progress(px(7), px(18), px(152), px(8));
  s.bar->minimum(0.0f);
  s.bar->maximum(100.0f);
  s.bar->value(0.0f);
  s.bar->selection_color(FL_BLUE);
  s.status = new Fl_Box(px(7), px(31), px(152), px(8));
  s.status->labelsize(kLabelSize);
  s.status->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
  s.window->end();
  s.window->position((Fl::w() - s.window->w()) / 2, (Fl::h() - s.window->h()) / 2);
  s.window->show();
  // A window is painted only once it is mapped: give the server up to a second for that, so
  // the first texts show.
  for (int i = 0; i < 100 && s.window->damage(); ++i) Fl::wait(0.01);
}

void closeSplash() {
  auto& s = splash;
  if (!s.window) return;
  setProgressSink(nullptr);
  s.window->hide();
  s.window.reset();
  s.bar = nullptr;
  s.status = nullptr;
  Fl::check();
}

bool splashOpen() { return splash.window != nullptr; }
int splashBarPosition() { return progressBarPosition(); }
const char* splashStatusText() { return progressText(); }

void splashReset() {
  closeSplash();
  splash.heading.clear();
  progressReset();
}
