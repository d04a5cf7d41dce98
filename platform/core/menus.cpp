// The menu bar and its popups: the bar drawn above the canvas, and the tracker that runs while a
// popup is open or the bar is selected (mouse over the bar and the popups; the arrows, Enter,
// Esc and mnemonics from the keyboard). Popups nest and are kept inside the window. A grayed
// item or a separator is never chosen; the chosen item's id goes to the tracker's `choose` once
// it ends.
//
// The keyboard as on Windows: with the bar selected (F10, a lone Alt tap, or Esc out of an open
// popup) Left and Right move along it, Enter, Down or Up open the popup, a letter opens the popup
// with that mnemonic, Esc leaves; in a popup the arrows move, Enter chooses, Esc closes one level.
// F10, or Alt pressed and let go, leaves from anywhere.
//
// The tracker is an overlay run by the modal pump (modal.h) on the user-interface thread. It
// keeps its own copy of the bar, so the window may change its bar meanwhile (the change closes
// the menu).
#include "core/chrome.h"

#include <algorithm>
#include <cctype>

#include "core/chrome_kit.h"
#include "platform/canvas.h"

namespace platform::core {

using namespace kit;

namespace {

struct BarLayout {
  std::vector<Rect> items;  // frame coordinates
};

BarLayout LayoutBar(const MenuBar& bar) {
  BarLayout l;
  int x = 2;
  for (const auto& item : bar) {
    const int w = MeasureText(ChromeFont(), StripMnemonic(item.text)).width + 16;
    l.items.push_back(Rect{x, 0, x + w, kBarHeight});
    x += w;
  }
  return l;
}

constexpr int kItemHeight = 20;

class MenuTracker final : public Overlay {
 public:
  MenuTracker(MenuBar bar, int open, MenuStart start, Size client, int barHeight,
              std::function<void(std::uint32_t)> choose, std::function<void(int)> highlight)
      : bar_(std::move(bar)), layout_(LayoutBar(bar_)), client_(client), barHeight_(barHeight),
        choose_(std::move(choose)), highlight_(std::move(highlight)) {
    if (start == MenuStart::BarSelected) {
      SelectOnBar(open);
    } else {
      OpenTop(open, start == MenuStart::Keyboard);
    }
  }

  void Draw(const PixelView& f, int) override {
    for (std::size_t level = 0; level < levels_.size(); ++level) {
      const Level& l = levels_[level];
      FillRect(f, l.rect, kFace);
      Frame(f, l.rect, kBorder);
      for (std::size_t i = 0; i < l.items->size(); ++i) {
        const MenuItem& it = (*l.items)[i];
        const Rect r = ItemRect(l, i);
        if (IsSeparator(it)) {
          FillRect(f, Rect{r.left + 4, r.top + r.Height() / 2, r.right - 4, r.top + r.Height() / 2 + 1}, kGray);
          continue;
        }
        if (static_cast<int>(i) == l.hover) FillRect(f, r, kHover);
        LabelIn(f, Rect{r.left + 20, r.top, r.right - 16, r.bottom}, it.text, it.grayed ? kGray : kBlack);
        if (!it.children.empty()) TextIn(f, Rect{r.right - 16, r.top, r.right - 4, r.bottom}, "▶", kBlack, 1);
      }
    }
  }

  bool Covers(Point canvasPos, int bar) const override {
    const Point p{canvasPos.x, canvasPos.y + bar};
    for (const auto& l : levels_)
      if (l.rect.Contains(p)) return true;
    return false;
  }

  void Handle(const Message& m, int bar) override {
    const Point p{m.pos.x, m.pos.y + bar};  // frame coordinates
    switch (m.kind) {
      case MessageKind::MouseMove:
      case MessageKind::ButtonDown:
      case MessageKind::ButtonUp:
        OnMouse(m, p);
        return;
      case MessageKind::KeyDown:
      case MessageKind::SysKeyDown:
        if (static_cast<platform::Key>(m.code) == platform::Key::Menu) {
          // Alt pressed and let go alone leaves the menu, as it entered it.
          if (m.param == 0) altTap_ = true;
          return;
        }
        altTap_ = false;
        OnKey(static_cast<platform::Key>(m.code));
        return;
      case MessageKind::KeyUp:
      case MessageKind::SysKeyUp:
        if (static_cast<platform::Key>(m.code) == platform::Key::Menu && altTap_) Finish(0);
        altTap_ = false;
        return;
      case MessageKind::Close:
        Finish(0);
        return;
      default:
        return;
    }
  }
  bool Done() const override { return done_; }
  int Result() const override { return 0; }
  void ForceClose() override { Finish(0); }

 private:
  struct Level {
    const std::vector<MenuItem>* items;  // into bar_, which never changes
    Rect rect;
    int hover = -1;
  };
  static Rect ItemRect(const Level& l, std::size_t i) {
    return Rect{l.rect.left + 2, l.rect.top + 2 + static_cast<int>(i) * kItemHeight, l.rect.right - 2,
                l.rect.top + 2 + static_cast<int>(i + 1) * kItemHeight};
  }
  // A popup is kept inside the window's frame: moved left (and up) when it would pass the right
  // (or bottom) edge.
  Level MakeLevel(const std::vector<MenuItem>& items, Point at) const {
    int w = 80;
    for (const auto& it : items) w = std::max(w, MeasureText(ChromeFont(), StripMnemonic(it.text)).width + 44);
    const int h = 4 + static_cast<int>(items.size()) * kItemHeight;
    const int frameH = client_.height + barHeight_;
    at.x = std::max(0, std::min(at.x, client_.width - w));
    at.y = std::max(0, std::min(at.y, frameH - h));
    return Level{&items, Rect{at.x, at.y, at.x + w, at.y + h}, -1};
  }
  bool ValidTop(int index) const { return index >= 0 && index < static_cast<int>(bar_.size()); }
  // The bar's item `index` highlighted with no popup open: the arrows move along the bar, Enter
  // or Down opens it.
  void SelectOnBar(int index) {
    top_ = ValidTop(index) ? index : -1;
    open_ = false;
    levels_.clear();
    if (highlight_) highlight_(top_);
  }
  // A popup opened from the keyboard shows its first item selected, so Enter chooses it.
  void OpenTop(int index, bool selectFirst) {
    top_ = index;
    open_ = true;
    levels_.clear();
    if (ValidTop(index) && !bar_[index].children.empty()) {
      levels_.push_back(MakeLevel(bar_[index].children, Point{layout_.items[index].left, barHeight_}));
      if (selectFirst) levels_.back().hover = FirstSelectable(*levels_.back().items);
    }
    if (highlight_) highlight_(index);
  }
  static bool IsSeparator(const MenuItem& it) { return it.text.empty() && it.id == 0 && it.children.empty(); }
  static int FirstSelectable(const std::vector<MenuItem>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (!IsSeparator(items[i])) return static_cast<int>(i);
    return -1;
  }
  void OpenSub(int level, int i, bool selectFirst) {
    const Level& l = levels_[level];
    const Rect r = ItemRect(l, i);
    levels_.push_back(MakeLevel((*l.items)[i].children, Point{l.rect.right - 2, r.top - 2}));
    if (selectFirst) levels_.back().hover = FirstSelectable(*levels_.back().items);
  }
  void Choose(const MenuItem& it) {
    if (it.grayed || it.id == 0) return;
    Finish(it.id);
  }
  void Finish(std::uint32_t id) {
    if (done_) return;
    done_ = true;
    if (highlight_) highlight_(-1);
    if (id && choose_) choose_(id);
  }
  // The bar's item: its popup opened, or, for an item without one, its command chosen.
  void Enter(int index, bool byKeyboard) {
    if (!ValidTop(index)) return;
    if (bar_[index].children.empty()) {
      Choose(bar_[index]);
    } else {
      OpenTop(index, byKeyboard);
    }
  }
  void OnMouse(const Message& m, Point p) {
    for (std::size_t b = 0; b < layout_.items.size(); ++b)
      if (layout_.items[b].Contains(p)) {
        const int i = static_cast<int>(b);
        if (m.kind == MessageKind::ButtonDown) {
          if (open_ && i == top_) Finish(0);  // a click on the open popup's title closes it
          else Enter(i, false);
        } else if (i != top_) {
          // Along the bar an open popup follows the pointer; a selection alone moves with it.
          if (open_) OpenTop(i, false); else SelectOnBar(i);
        } else if (m.kind == MessageKind::ButtonUp && bar_[i].children.empty()) {
          Choose(bar_[i]);
        }
        return;
      }
    for (int level = static_cast<int>(levels_.size()) - 1; level >= 0; --level) {
      if (!levels_[level].rect.Contains(p)) continue;
      levels_.resize(level + 1);
      Level& cur = levels_[level];
      const int i = (p.y - cur.rect.top - 2) / kItemHeight;
      if (i < 0 || i >= static_cast<int>(cur.items->size())) return;
      cur.hover = i;
      const MenuItem& it = (*cur.items)[i];
      if (!it.children.empty()) OpenSub(level, i, false);
      if (m.kind == MessageKind::ButtonUp && it.children.empty()) Choose(it);
      return;
    }
    if (m.kind == MessageKind::ButtonDown) Finish(0);  // a click anywhere else closes the menu
  }
  void OnBarKey(platform::Key k) {
    const int n = static_cast<int>(bar_.size());
    switch (k) {
      case platform::Key::Escape:
        Finish(0);
        return;
      case platform::Key::Left:
        if (n > 0) SelectOnBar((top_ + n - 1) % n);
        return;
      case platform::Key::Right:
        if (n > 0) SelectOnBar((top_ + 1) % n);
        return;
      case platform::Key::Return:
      case platform::Key::Down:
      case platform::Key::Up:
        Enter(top_, true);
        return;
      default: {
        const int hit = MenuMnemonic(bar_, static_cast<char32_t>(k));
        if (hit >= 0) Enter(hit, true);
      }
    }
  }
  void OnKey(platform::Key k) {
    if (k == platform::Key::F10) {  // F10 leaves the menu as it entered it
      Finish(0);
      return;
    }
    if (!open_ || levels_.empty()) {
      OnBarKey(k);
      return;
    }
    Level& l = levels_.back();
    const int n = static_cast<int>(l.items->size());
    auto selectable = [&](int i) { return !IsSeparator((*l.items)[i]); };
    switch (k) {
      case platform::Key::Escape:
        // One level at a time; the last one leaves its title selected on the bar.
        if (levels_.size() > 1) levels_.pop_back(); else SelectOnBar(top_);
        return;
      case platform::Key::Down:
      case platform::Key::Up: {
        const int step = k == platform::Key::Down ? 1 : -1;
        for (int s = 1; s <= n; ++s) {
          const int i = ((l.hover < 0 ? (step > 0 ? -1 : 0) : l.hover) + step * s % n + n) % n;
          if (selectable(i)) {
            l.hover = i;
            break;
          }
        }
        return;
      }
      case platform::Key::Right:
        if (l.hover >= 0 && !(*l.items)[l.hover].children.empty()) {
          OpenSub(static_cast<int>(levels_.size()) - 1, l.hover, true);
        } else {
          OpenTop((top_ + 1) % static_cast<int>(bar_.size()), true);
        }
        return;
      case platform::Key::Left:
        if (levels_.size() > 1) {
          levels_.pop_back();
        } else {
          OpenTop((top_ + static_cast<int>(bar_.size()) - 1) % static_cast<int>(bar_.size()), true);
        }
        return;
      case platform::Key::Return:
        if (l.hover >= 0) {
          const MenuItem& it = (*l.items)[l.hover];
          if (!it.children.empty()) OpenSub(static_cast<int>(levels_.size()) - 1, l.hover, true);
          else Choose(it);
        }
        return;
      default:
        for (int i = 0; i < n; ++i) {
          char32_t mn = 0;
          StripMnemonic((*l.items)[i].text, &mn);
          if (mn && static_cast<std::uint32_t>(std::toupper(static_cast<int>(mn))) == static_cast<std::uint32_t>(k)) {
            l.hover = i;
            const MenuItem& it = (*l.items)[i];
            if (!it.children.empty()) OpenSub(static_cast<int>(levels_.size()) - 1, i, true);
            else Choose(it);
            return;
          }
        }
    }
  }

  const MenuBar bar_;  // a copy: the window's bar may be replaced while this one is open
  BarLayout layout_;
  Size client_;
  int barHeight_;
  std::function<void(std::uint32_t)> choose_;
  std::function<void(int)> highlight_;
  int top_ = -1;
  bool open_ = false;   // top_'s popup is shown (else top_ is only selected on the bar)
  std::vector<Level> levels_;
  bool altTap_ = false;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<Overlay> MakeMenuTracker(MenuBar bar, int open, MenuStart start, Size client,
                                         int barHeight, std::function<void(std::uint32_t)> choose,
                                         std::function<void(int)> barHighlight) {
  return std::make_unique<MenuTracker>(std::move(bar), open, start, client, barHeight,
                                       std::move(choose), std::move(barHighlight));
}

void DrawMenuBar(const PixelView& frame, const MenuBar& bar, int highlighted) {
  FillRect(frame, Rect{0, 0, frame.width, kBarHeight}, kFace);
  FillRect(frame, Rect{0, kBarHeight - 1, frame.width, kBarHeight}, MakeRgb(218, 218, 218));
  const BarLayout l = LayoutBar(bar);
  for (std::size_t i = 0; i < bar.size(); ++i) {
    if (static_cast<int>(i) == highlighted) FillRect(frame, l.items[i], kHover);
    LabelIn(frame, l.items[i], bar[i].text, bar[i].grayed ? kGray : kBlack, 1);
  }
}

int MenuBarHit(const MenuBar& bar, Point canvasPos) {
  const Point p{canvasPos.x, canvasPos.y + kBarHeight};
  const BarLayout l = LayoutBar(bar);
  for (std::size_t i = 0; i < l.items.size(); ++i)
    if (l.items[i].Contains(p)) return static_cast<int>(i);
  return -1;
}

int MenuMnemonic(const MenuBar& bar, char32_t c) {
  for (std::size_t i = 0; i < bar.size(); ++i) {
    char32_t mn = 0;
    StripMnemonic(bar[i].text, &mn);
    if (mn && std::toupper(static_cast<int>(mn)) == std::toupper(static_cast<int>(c))) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace platform::core
