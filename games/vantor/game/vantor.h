// CVantorApp: the shooter's application. InitInstance makes the document, the main frame and the
// view, shows the frame and paints it once before the message loop (the first paint goes to full
// screen and connects to the ranking server); Run is the message loop. Arguments on the command
// line are ignored and nothing is kept in a profile.
#pragma once

#include <memory>

#include "mainfrm.h"
#include "platform/system.h"
#include "vantordoc.h"
#include "vantorview.h"

namespace vantor {

class CVantorApp {
 public:
  explicit CVantorApp(platform::System& system) : system_(system) {}

  bool InitInstance();
  int Run();

  // Command routing: the view's map first, then the application's.
  bool OnFrameMessage(platform::Window& w, const platform::Message& m);
  void OnAppAbout();

 private:
  platform::System& system_;
  CVantorDoc doc_;
  CMainFrame frame_;
  std::unique_ptr<CVantorView> view_;
};

// The program's entry: the exit code.
int RunVantor(platform::System& system);

}  // namespace vantor
