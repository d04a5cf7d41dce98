// The chrome the layer draws inside a window: the menu bar, open popups, message boxes and
// dialogs. Boxes, dialogs and open menus are overlays: while one is up the core routes every
// input message to the topmost overlay instead of a window procedure, and runs a nested pump
// until the overlay is done (modal.h).
//
// Each piece is a file of its own: message_box.cpp, dialog_box.cpp, menus.cpp (the bar and its
// popups), and chrome_kit.h, the drawing they share (with the font and the layer's icon, each
// made once, on first use). All of it is the user-interface thread's.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/backend.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/text.h"

namespace platform::core {

inline constexpr int kBarHeight = 20;

// The font of every box, dialog and menu.
const Font& ChromeFont();

class Overlay {
 public:
  virtual ~Overlay() = default;
  // `frame` is the whole window frame; the canvas starts `bar` rows down.
  virtual void Draw(const PixelView& frame, int bar) = 0;
  // An input message (mouse positions in canvas coordinates) or Close for the host window.
  virtual void Handle(const Message& m, int bar) = 0;
  virtual bool Done() const = 0;
  virtual int Result() const = 0;
  // The overlay is drawn at this canvas point (the pointer there shows the arrow).
  virtual bool Covers(Point canvasPos, int bar) const = 0;
  // Boxes and dialogs answer the script; menus do not. "close" presses the close box.
  virtual bool Answerable() const { return false; }
  virtual bool Answer(std::string_view answer) { return false; }
  virtual ModalRecord Record() const { return {}; }
  // The focused edit's rectangle (canvas coordinates), where the input method composes.
  virtual std::optional<Rect> EditArea() const { return std::nullopt; }
  // What the input method is composing for the focused edit (empty: nothing), and the caret in
  // it in characters. Shown, not yet the edit's.
  virtual void Compose(std::string_view utf8, int caret) {}
  // The program's quit arrived while the overlay was up: close without a choice.
  virtual void ForceClose() = 0;
};

// Boxes and dialogs are placed in the middle of the host's client area as it is when they open.
std::unique_ptr<Overlay> MakeMessageBoxOverlay(std::string_view text, std::string_view caption,
                                               BoxButtons buttons, BoxIcon icon, Size client);

class DialogOverlay : public Overlay, public Dialog {
 public:
  // Sends Init to the procedure (which may already End the dialog).
  virtual void Start() = 0;
};
std::unique_ptr<DialogOverlay> MakeDialogOverlay(Window* owner, const DialogTemplate& t,
                                                 DialogProc proc, Size client,
                                                 const PixelBuffer& fallbackIcon);

enum class MenuStart : std::uint8_t {
  Mouse,        // popup `open` shown
  Keyboard,     // popup `open` shown with its first item selected (Alt+mnemonic)
  BarSelected,  // item `open` of the bar selected, no popup shown (F10, a lone Alt tap)
};
// Tracks (a copy of) the menu bar of a window whose client is `client` below a bar of
// `barHeight`; calls `choose` with the chosen item's id when done, `barHighlight` with the bar
// item to draw highlighted (-1: none).
std::unique_ptr<Overlay> MakeMenuTracker(MenuBar bar, int open, MenuStart start, Size client,
                                         int barHeight, std::function<void(std::uint32_t)> choose,
                                         std::function<void(int)> barHighlight);

void DrawMenuBar(const PixelView& frame, const MenuBar& bar, int highlighted);
// The popup of the bar under `canvasPos` (y between -kBarHeight and 0), or -1.
int MenuBarHit(const MenuBar& bar, Point canvasPos);
// The popup whose mnemonic is `c` (case-insensitive), or -1.
int MenuMnemonic(const MenuBar& bar, char32_t c);

// The layer's own icon (32 x 32), for windows and dialogs that bring none.
const PixelBuffer& DefaultIcon();

// "&Open" -> "Open", "&&" -> "&"; `mnemonic` gets the marked character (0 if none).
std::string StripMnemonic(std::string_view text, char32_t* mnemonic = nullptr);

}  // namespace platform::core
