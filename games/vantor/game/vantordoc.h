// CVantorDoc: the program's document, which holds nothing; the game lives in the view.
#pragma once

namespace vantor {

class CVantorDoc {
 public:
  // A new document always succeeds; nothing is read or written.
  bool OnNewDocument() { return true; }
};

}  // namespace vantor
