#include "core/modal.h"

#include <algorithm>

namespace platform::core {

int ModalPump::Run(WindowImpl& host, Overlay& o) {
  // A box or dialog closes any menu that is open (its tracker ends with no choice).
  if (o.Answerable())
    for (auto& open : overlays_)
      if (!open.overlay->Answerable()) open.overlay->ForceClose();
  overlays_.push_back(Open{&host, &o});
  const ModalRecord record = o.Record();
  if (o.Answerable()) backend_.ModalShown(record);
  UpdateTextInput();
  host.dirty_ = true;
  // The nested pump: everything keeps being dispatched (posted, Paint, Timer for the owner);
  // input goes to the overlay through Route.
  // The overlay may finish without a message (a scripted answer), so the pump looks at Done
  // after every wait instead of blocking in Get.
  while (!o.Done()) {
    if (!host.alive_) {
      o.ForceClose();
      break;
    }
    Message m;
    if (!queue_.Take(m, true)) {
      loop_.WaitForMore();
      continue;
    }
    if (m.kind == MessageKind::Quit) {
      queue_.PostQuit(static_cast<int>(m.code));  // the program's own loop still has to see it
      o.ForceClose();
      break;
    }
    loop_.Dispatch(m);
  }
  overlays_.erase(std::find_if(overlays_.begin(), overlays_.end(),
                               [&](const Open& x) { return x.overlay == &o; }));
  UpdateTextInput();
  if (o.Answerable()) backend_.ModalClosed(record, o.Result());
  host.dirty_ = true;
  return o.Result();
}

void ModalPump::Route(const Message& m) {
  Open top = overlays_.back();
  top.overlay->Handle(m, top.host->bar_);
  top.host->dirty_ = true;
  UpdateTextInput();  // the focus may have moved to or from an edit
}

bool ModalPump::Answer(std::string_view answer) {
  if (!Answerable()) return false;
  Open top = overlays_.back();
  const bool ok = top.overlay->Answer(answer);
  top.host->dirty_ = true;
  return ok;
}

void ModalPump::DrawOver(const WindowImpl& host, const PixelView& frame) const {
  for (const auto& o : overlays_)
    if (o.host == &host) o.overlay->Draw(frame, host.bar_);
}

void ModalPump::UpdateTextInput() {
  const bool on = !overlays_.empty() && overlays_.back().overlay->WantsText();
  if (on != textInput_) {
    textInput_ = on;
    backend_.TextInput(on);
  }
}

}  // namespace platform::core
