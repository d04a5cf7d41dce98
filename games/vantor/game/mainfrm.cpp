#include "mainfrm.h"

#include "resources.h"
#include "vantor/rules.h"

namespace vantor {

// The frame's style: a caption, a system menu and a minimise box; no sizing border, no maximise
// box. The client keeps the view's size and the layer adds the menu bar above it.
bool CMainFrame::Create(platform::System& system, Route route) {
  platform::WindowSpec spec;
  spec.title = kWindowTitle;
  spec.className = "Vantor";
  spec.canvas = {ViewWidth, ViewHeight};
  spec.menu = MainMenu();
  spec.icon = LoadBitmap(IDR_MAINFRAME);
  spec.background = platform::MakeRgb(255, 255, 255);  // the view's background, erased white
  spec.resizable = false;
  spec.proc = std::move(route);
  window_ = system.CreateWindow(std::move(spec));
  return window_ != nullptr;
}

void CMainFrame::SetMenu(bool withMenu) {
  if (window_ != nullptr) window_->SetMenu(withMenu ? MainMenu() : platform::MenuBar{});
}

void CMainFrame::Close() {
  if (window_ != nullptr) window_->Destroy();
}

}  // namespace vantor
