#include "vantor.h"

#include "resources.h"

namespace vantor {

using platform::MessageKind;

bool CVantorApp::InitInstance() {
  if (!doc_.OnNewDocument()) return false;
  // The procedure reaches the application only while it lives: RunVantor keeps it to the end.
  if (!frame_.Create(system_, [this](platform::Window& w, const platform::Message& m) { return OnFrameMessage(w, m); }))
    return false;
  CVantorView::Frame services;
  services.window = frame_.Window();
  services.setMenu = [this](bool withMenu) { frame_.SetMenu(withMenu); };
  services.close = [this] { frame_.Close(); };
  view_ = std::make_unique<CVantorView>(system_, std::move(services));
  // ShowWindow and UpdateWindow: the first paint runs now, before the loop.
  frame_.Window()->Invalidate(std::nullopt, true);
  frame_.Window()->Update();
  return true;
}

int CVantorApp::Run() {
  platform::Message m;
  while (system_.Get(m)) system_.Dispatch(m);
  if (view_) view_->Teardown();
  return static_cast<int>(m.code);
}

bool CVantorApp::OnFrameMessage(platform::Window& w, const platform::Message& m) {
  if (m.kind == MessageKind::Destroy) {
    if (view_) view_->Teardown();
    system_.PostQuit(0);
    return true;
  }
  if (view_ && view_->OnMessage(m)) return true;
  if (m.kind == MessageKind::Command) {
    if (m.code == ID_APP_ABOUT) OnAppAbout();
    if (m.code == ID_APP_EXIT) frame_.Close();
    return true;
  }
  return false;
}

// Modal over the frame; the game clock goes on posting and the view goes on playing behind it.
void CVantorApp::OnAppAbout() {
  system_.RunDialog(frame_.Window(), AboutDialog(LoadBitmap(IDR_MAINFRAME)),
                    [](platform::Dialog& d, const platform::DialogMessage& m) {
                      if (m.kind != platform::DialogMessage::Kind::Command) return false;
                      d.End(m.id);
                      return true;
                    });
}

int RunVantor(platform::System& system) {
  CVantorApp app(system);
  if (!app.InitInstance()) return 0;
  return app.Run();
}

}  // namespace vantor
