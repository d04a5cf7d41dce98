/*
 * Builds the menu, the dialog templates and the pictures as plain values for the platform layer.
 * Menus are put together from leaf items, which carry a command id, and popups, which carry
 * children; a picture is found by turning its number into a file name and reading that file.
 */
#include "resources.h"

#include "platform/picture.h"

namespace vantor {
namespace {

platform::MenuItem Item(const char* text, std::uint32_t id) {
  platform::MenuItem m;
  m.text = text;
  m.id = id;
  return m;
}

platform::MenuItem Popup(const char* text, std::vector<platform::MenuItem> children) {
  platform::MenuItem m;
  m.text = text;
  m.children = std::move(children);
  return m;
}

}  // namespace

std::string ResourceFile(int id) { return std::string(kResourceFolder) + "/" + std::to_string(id) + ".png"; }

platform::PixelBuffer LoadBitmap(int id) {
  platform::Picture p = platform::ReadPicture(ResourceFile(id));
  // A failed read becomes an empty buffer, so callers need no error path of their own.
  return p.Ok() ? std::move(p.pixels) : platform::PixelBuffer{};
}

platform::MenuBar MainMenu() {
  // OnMessage and OnFrameMessage compare these ids, so a new entry needs a case in one of them.
  // The key names are part of the text; Item registers no shortcut.
  return {Popup("ファイル(&F)", {Item("終了(&X)", ID_APP_EXIT)}),
          Popup("設定(&S)", {Popup("ウィドウサイズ(&W)", {Item("全画面表示 / 640×480    Enterキー", ID_VIEW_FULLSCREEN)}),
                             Item("ポーズ(&P)    Shiftキー", ID_GAME_PAUSE)}),
          Popup("ヘルプ(&H)", {Item("バージョン情報 Vantor(&A)...", ID_APP_ABOUT)})};
}

// Rectangles in dialog units (left, top, right, bottom). The texts reach to the dialog's right
// edge, since the layer's font is wider than the one the box was laid out for.
platform::DialogTemplate AboutDialog(platform::PixelBuffer icon) {
  using platform::ControlKind;
  platform::DialogTemplate t;
  t.caption = "バージョン情報 Vantor";
  t.size = {235, 55};
  t.fontFace = "MS UI Gothic";
  t.fontPoints = 9;
  t.icon = std::move(icon);
  t.controls = {
      {ControlKind::Icon, -1, "", {11, 17, 31, 37}},
      {ControlKind::Static, -1, "Vantor Version 1.0", {40, 10, 175, 18}},
      {ControlKind::Static, -1, "Copyright (C) 2004  横スクロール シューティング", {40, 25, 175, 33}},
      {ControlKind::Button, platform::kIdOk, "OK", {178, 7, 228, 23}, true},
  };
  return t;
}

platform::DialogTemplate ScoreDialog() {
  using platform::ControlKind;
  platform::DialogTemplate t;
  t.caption = "名前を入力してください...";
  t.size = {186, 74};
  t.fontFace = "MS Shell Dlg";
  t.fontPoints = 8;
  // EndSequence reads the name through the edit's id and tells the two answers apart by the button
  // ids.
  t.controls = {
      {ControlKind::Edit, IDC_NAME, "", {17, 17, 166, 34}},
      {ControlKind::Button, platform::kIdOk, "登録", {23, 47, 84, 61}, true},
      {ControlKind::Button, platform::kIdCancel, "登録しない", {105, 46, 162, 60}},
  };
  return t;
}

}  // namespace vantor
