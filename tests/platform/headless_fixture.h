// A System over the real headless backend, in-process, for tests of the queue and the chrome.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/system_impl.h"
#include "headless/headless.h"
#include "platform/canvas.h"
#include "platform/system.h"

namespace platform::testing_support {

class HeadlessRun {
 public:
  explicit HeadlessRun(const std::string& script = "", int graceMs = 50) {
    headless::Config c;
    c.program = "test";
    c.script = script;
    // A test that leaves its program waiting for nothing is wrong; end it loudly, never hang.
    c.onEnd = [](int status) {
      std::fprintf(stderr, "headless run ended early with status %d\n", status);
      std::abort();
    };
    c.graceMs = graceMs;
    std::string error;
    auto b = headless::Make(std::move(c), &error);
    EXPECT_TRUE(b) << error;
    backend = b.get();
    system = core::MakeSystem(std::move(b), "test");
  }

  // A window whose procedure records every message and hands it to `then` (if set).
  Window* MakeWindow(Size canvas = {64, 48}, MenuBar menu = {}) {
    WindowSpec spec;
    spec.title = "test";
    spec.canvas = canvas;
    spec.menu = std::move(menu);
    spec.proc = [this](Window& w, const Message& m) {
      log.push_back(m);
      return then ? then(w, m) : false;
    };
    return system->CreateWindow(std::move(spec));
  }

  void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(backend->AddScript(text, &error)) << error;
  }

  // Takes and dispatches every message waiting now (Paint included, until validated).
  void Drain() {
    Message m;
    while (system->Peek(m, true)) system->Dispatch(m);
  }

  std::unique_ptr<System> system;
  headless::HeadlessBackend* backend = nullptr;
  std::vector<Message> log;
  std::function<bool(Window&, const Message&)> then;
};

}  // namespace platform::testing_support
