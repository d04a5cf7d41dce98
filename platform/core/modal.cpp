#include "core/modal.h"

#include <algorithm>
#include <string>

namespace platform::core {
namespace {

bool IsMouse(MessageKind k) {
  return k == MessageKind::MouseMove || k == MessageKind::ButtonDown || k == MessageKind::ButtonUp;
}

}  // namespace

int ModalPump::Run(WindowImpl& host, Overlay& o) {
  // A box or dialog closes any menu that is open (its tracker ends with no choice).
  if (o.Answerable()) DropMenus(nullptr);
  overlays_.push_back(Open{&host, &o});
  const ModalRecord record = o.Record();
  if (o.Answerable()) backend_.ModalShown(record);
  UpdateEditArea();
  host.dirty_ = true;
  for (const Message& c : queue_.TakeChars(host)) loop_.DispatchToWindow(c);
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
  // A menu closed by a box above it is already off the stack.
  const auto it = std::find_if(overlays_.begin(), overlays_.end(), [&](const Open& x) { return x.overlay == &o; });
  if (it != overlays_.end()) overlays_.erase(it);
  UpdateEditArea();
  if (o.Answerable()) backend_.ModalClosed(record, o.Result());
  host.dirty_ = true;
  return o.Result();
}

void ModalPump::Route(const Message& m) {
  Open top = overlays_.back();
  // The pointer over another window touches nothing: that window is disabled, not the box.
  if (IsMouse(m.kind) && m.window != top.host) return;
  Message routed = m;
  if (m.kind == MessageKind::SysKeyDown && m.code == static_cast<std::uint32_t>(Key::F4))
    routed.kind = MessageKind::Close;  // Alt+F4 closes the box, not the window under it
  top.overlay->Handle(routed, top.host->BarHeight());
  top.host->dirty_ = true;
  UpdateEditArea();  // the focus may have moved to or from an edit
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
    if (o.host == &host) o.overlay->Draw(frame, host.BarHeight());
}

bool ModalPump::ChromeAt(const WindowImpl& host, Point canvasPos) const {
  for (const auto& o : overlays_)
    if (o.host == &host && o.overlay->Covers(canvasPos, host.BarHeight())) return true;
  return false;
}

void ModalPump::CloseMenus(const WindowImpl& host) { DropMenus(&host); }

void ModalPump::DropMenus(const WindowImpl* host) {
  for (auto it = overlays_.begin(); it != overlays_.end();) {
    if (!it->overlay->Answerable() && (!host || it->host == host)) {
      it->overlay->ForceClose();
      it->host->dirty_ = true;
      it = overlays_.erase(it);
    } else {
      ++it;
    }
  }
}

void ModalPump::Compose(std::string_view utf8, int caret) {
  if (overlays_.empty()) return;
  overlays_.back().overlay->Compose(utf8, caret);
  overlays_.back().host->dirty_ = true;
}

void ModalPump::UpdateEditArea() {
  WindowImpl* host = nullptr;
  std::optional<Rect> area;
  if (!overlays_.empty()) {
    area = overlays_.back().overlay->EditArea();
    if (area) host = overlays_.back().host;
  }
  const bool same = host == editHost_ && area.has_value() == editArea_.has_value() &&
                    (!area || (area->left == editArea_->left && area->top == editArea_->top &&
                               area->right == editArea_->right && area->bottom == editArea_->bottom));
  if (same) return;
  editHost_ = host;
  editArea_ = area;
  backend_.EditArea(host, area);
}

}  // namespace platform::core
