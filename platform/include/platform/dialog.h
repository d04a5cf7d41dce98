// Modal dialogs made from a template, drawn by the layer inside the owner's window.
//
// A template is what a dialog resource holds: caption, size in dialog units, font, and the
// controls with their ids. System::RunDialog shows it over the owner's canvas (centred; a dialog
// without owner gets a window of its own under SDL) and runs the nested pump until the procedure
// calls Dialog::End.
//
// Keyboard and mouse as a Windows dialog: Tab and Shift+Tab move the focus among edits and
// buttons, Enter sends Command(default button id), Esc sends Command(kIdCancel), a click on a
// button or its mnemonic ("送信(&S)": Alt+S, or S alone while the focus is not in an edit) sends
// Command(its id). The close box, Alt+F4 and a close request for the owner window send Close;
// a procedure that does not handle Close (returns false) gets Command(kIdCancel) after it.
// Nothing closes a dialog unless the procedure calls End (a null procedure ends on kIdOk and
// kIdCancel).
//
// Edit text is kept as CP932 bytes: typing goes through the backend's text input (an input method
// works: the text it is composing is shown underlined at the caret, and is not the edit's until
// the input method gives it), each character is converted to CP932 and refused whole when it
// would pass the byte limit or CP932 cannot hold it. Backspace, Delete, Left, Right, Home and
// End edit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pixels.h"
#include "platform/system.h"

namespace platform {

enum class ControlKind : std::uint8_t { Static, Icon, Edit, Button };

struct ControlSpec {
  ControlKind kind = ControlKind::Static;
  int id = -1;            // -1: no id (static texts usually have none)
  std::string text;       // UTF-8 (Static, Button; an Edit's first text)
  Rect rect;              // in dialog units, relative to the dialog's client area
  bool defaultButton = false;
  int byteLimit = 0;      // Edit: most CP932 bytes it holds; 0 = 32767
};

struct DialogTemplate {
  std::string caption;                // UTF-8
  Size size;                          // client area in dialog units
  std::string fontFace = "ＭＳ Ｐゴシック";
  int fontPoints = 9;                 // dialog units scale with it (9 pt: 1 unit = 1.5 x 1.625 px)
  bool closeBox = true;
  std::vector<ControlSpec> controls;
  PixelBuffer icon;                   // drawn by Icon controls; empty: the layer's icon
};

struct DialogMessage {
  enum class Kind : std::uint8_t {
    Init,     // once, before the dialog is first shown; focus is on the first edit or button
    Command,  // id = the control's id (kIdOk for Enter on a default button "OK", etc.)
    Close,    // the close box, Alt+F4, or the owner window's close; unhandled: Command(kIdCancel)
  };
  Kind kind = Kind::Init;
  int id = 0;  // Close: kCloseOfOwner when the owner window was asked to close, else 0
};

// The id of a Close that came from the owner window's own close (its title bar's close box): the
// window was asked to close, not only the dialog, so a program may take it as its own end too.
inline constexpr int kCloseOfOwner = 1;

class Dialog {
 public:
  virtual ~Dialog() = default;
  // Closes the dialog when the procedure returns; RunDialog returns `result`.
  virtual void End(int result) = 0;
  // The text of control `id` as UTF-8 (converted from CP932 for edits).
  virtual std::string Text(int id) const = 0;
  // The bytes of edit `id` exactly as stored (CP932).
  virtual std::string TextCp932(int id) const = 0;
  virtual void SetText(int id, std::string_view utf8) = 0;
  // Cut to the edit's byte limit without splitting a character.
  virtual void SetTextCp932(int id, std::string_view cp932) = 0;
  virtual void SetFocus(int id) = 0;
  virtual Window* OwnerWindow() = 0;
};

}  // namespace platform
