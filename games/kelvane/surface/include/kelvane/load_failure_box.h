// The loaders' failure box as the programs show it: the layer's modal message box, without an
// owner window, one OK button.
#pragma once

#include <string>

#include "kelvane/surface.h"
#include "platform/system.h"

namespace kelvane {

class MessageBoxReporter final : public LoadFailureReporter {
 public:
  explicit MessageBoxReporter(platform::System& system) : system_(system) {}
  void ShowLoadFailure(const std::string& text, const std::string& caption) override {
    system_.MessageBox(nullptr, text, caption, platform::BoxButtons::Ok);
  }

 private:
  platform::System& system_;
};

}  // namespace kelvane
