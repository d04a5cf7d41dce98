#include "core/modal.h"

#include <algorithm>
#include <string>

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
  // input goes to the overlay through Route. This pump's overlay is always the topmost: one
  // opened meanwhile runs a pump of its own inside a dispatch.
  while (!o.Done()) {
    if (!host.alive_) {
      o.ForceClose();
      break;
    }
    Message m;
    if (!queue_.Take(m, true)) {
      std::string answer;
      if (o.Answerable() && backend_.TakeAnswer(answer)) {
        if (!o.Answer(answer)) backend_.AnswerUnmatched(answer);
        host.dirty_ = true;
        continue;
      }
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

bool ModalPump::CloseAll() {
  bool any = false;
  for (auto& open : overlays_)
    if (!open.overlay->Done()) {
      open.overlay->ForceClose();
      open.host->dirty_ = true;
      any = true;
    }
  return any;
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
