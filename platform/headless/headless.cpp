#include "headless/headless.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "core/text_trace.h"
#include "core/utf8.h"
#include "platform/files.h"
#include "platform/png.h"

namespace platform::headless {
namespace {

using core::InputEvent;

struct Line {
  int number = 0;       // in the script, for messages
  std::uint64_t at = 0; // virtual ms since the start
  std::string verb;
  std::vector<std::string> args;
  std::string rest;     // everything after the verb (for "type")
};

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool ParseNumber(const std::string& s, std::uint64_t& out) {
  if (s.empty() || s.size() > 19) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::stoull(s);
  return true;
}

bool ParseInt(const std::string& s, int& out) {
  const bool neg = !s.empty() && s[0] == '-';
  std::uint64_t v;
  if (!ParseNumber(neg ? s.substr(1) : s, v) || v > 1000000000) return false;
  out = neg ? -static_cast<int>(v) : static_cast<int>(v);
  return true;
}

class Headless final : public HeadlessBackend {
 public:
  ~Headless() override {
    if (tracing_) core::SetTextTrace(nullptr);
  }
  explicit Headless(Config c) : config_(std::move(c)) {
    if (!config_.onEnd) config_.onEnd = [](int status) {
      std::fflush(nullptr);
      std::_Exit(status);
    };
  }

  const std::string& ScriptText() const { return config_.script; }

  bool Parse(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
      ++lineNumber_;
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      const auto first = raw.find_first_not_of(" \t");
      if (first == std::string::npos || raw[first] == '#') continue;
      std::istringstream words(raw.substr(first));
      std::string head;
      words >> head;
      std::uint64_t n = 0;
      auto fail = [&](const std::string& why) {
        if (error) *error = "script line " + std::to_string(lineNumber_) + ": " + why + ": " + raw;
        return false;
      };
      // Directives, before or between the timed lines.
      if (head == "clock" || head == "wall" || head == "limit" || head == "grace") {
        std::string v;
        words >> v;
        if (!ParseNumber(v, n)) return fail("expected a number");
        if (head == "clock") {
          if (n > 0xFFFFFFFFull) return fail("the clock is 32-bit");
          clockStart_ = static_cast<std::uint32_t>(n);
        } else if (head == "grace") {
          if (n > 600000) return fail("grace is at most 600000 ms");
          config_.graceMs = static_cast<int>(n);
        } else if (head == "wall") {
          wallStart_ = static_cast<std::int64_t>(n);
        } else {
          limit_ = n;
        }
        continue;
      }
      if (head == "auto-answer") {
        autoAnswer_ = true;
        continue;
      }
      if (head == "trace-text") {
        core::SetTextTrace([this](const core::TextTraceEntry& t) {
          char colour[8];
          std::snprintf(colour, sizeof colour, "%02x%02x%02x", RedOf(t.color), GreenOf(t.color), BlueOf(t.color));
          Write("text x=" + std::to_string(t.x) + " y=" + std::to_string(t.y) + " height=" +
                std::to_string(t.font.height) + " color=" + colour + " " + Quote(t.text));
        });
        tracing_ = true;
        continue;
      }
      Line l;
      l.number = lineNumber_;
      const bool relative = head[0] == '+';
      if (!ParseNumber(relative ? head.substr(1) : head, n)) return fail("a line starts with its time");
      l.at = relative ? lastAt_ + n : n;
      if (l.at < lastAt_) return fail("times must not go back");
      lastAt_ = l.at;
      words >> l.verb;
      std::getline(words, l.rest);
      if (!l.rest.empty() && l.rest[0] == ' ') l.rest.erase(0, 1);
      std::istringstream argWords(l.rest);
      for (std::string a; argWords >> a;) l.args.push_back(a);
      const std::string& v = l.verb;
      const std::size_t argc = l.args.size();
      int tmp;
      if (v == "move") {
        if (argc != 2 || !ParseInt(l.args[0], tmp) || !ParseInt(l.args[1], tmp)) return fail("move X Y");
      } else if (v == "click") {
        if (argc < 2 || argc > 3 || !ParseInt(l.args[0], tmp) || !ParseInt(l.args[1], tmp) ||
            (argc == 3 && !KeyFromName(l.args[2])))
          return fail("click X Y [BUTTON]");
      } else if (v == "down" || v == "up" || v == "press" || v == "repeat") {
        if (argc != 1 || !KeyFromName(l.args[0])) return fail("unknown key");
      } else if (v == "menu") {
        if (argc != 1 || !ParseInt(l.args[0], tmp)) return fail("menu ID");
      } else if (v == "answer") {
        if (l.rest.empty()) return fail("answer BUTTON-TEXT or answer #ID");
      } else if (v == "capture") {
        if (argc < 1 || argc > 2 || (argc == 2 && l.args[1] != "frame") ||
            l.args[0].find('/') != std::string::npos || l.args[0].find("..") != std::string::npos)
          return fail("capture NAME.png [frame] (a plain file name)");
      } else if (v == "resize") {
        if (argc != 2 || !ParseInt(l.args[0], tmp) || tmp <= 0 || !ParseInt(l.args[1], tmp) || tmp <= 0)
          return fail("resize W H (the client area, in pixels)");
      } else if (v == "type" || v == "compose") {
      } else if (v == "activate" || v == "deactivate" || v == "close" || v == "terminate" || v == "end") {
        if (argc != 0) return fail("takes no arguments");
      } else {
        return fail("unknown command");
      }
      lines_.push_back(std::move(l));
    }
    return true;
  }

  void Start() {
    if (!config_.outDir.empty()) {
      // A run that cannot be recorded ends here, before the program starts, and never as a
      // success: a test must not pass on a run it could not see.
      std::error_code error;
      std::filesystem::create_directories(config_.outDir, error);
      if (error) {
        Unrecorded("cannot make the folder " + config_.outDir + ": " + error.message());
        return;
      }
      const std::string path = config_.outDir + "/transcript.txt";
      file_ = OpenFile(path, "w");
      if (!file_) {
        Unrecorded("cannot write " + path + ": " + std::strerror(errno));
        return;
      }
    }
    Write("start program=" + Quote(config_.program) + " clock=" + std::to_string(clockStart_) +
          " wall=" + std::to_string(wallStart_));
  }

  // ---- HeadlessBackend
  std::string Transcript() const override { return transcript_; }
  std::uint64_t Elapsed() const override { return elapsed_; }
  long Presents() const override { return presents_; }
  bool AddScript(const std::string& text, std::string* error) override {
    if (!Parse(text, error)) return false;
    return true;
  }

  // ---- Backend
  std::string_view Name() const override { return "headless"; }
  void Attach(core::EventSink* sink) override { sink_ = sink; }
  std::uint32_t Now() override { return static_cast<std::uint32_t>(clockStart_ + elapsed_); }
  std::int64_t WallSeconds() override { return wallStart_ + static_cast<std::int64_t>(elapsed_ / 1000); }

  void Pump(std::uint32_t timeoutMs) override {
    if (FeedDue() || TakeWake()) return;
    if (timeoutMs == 0) return;
    std::uint64_t target = timeoutMs == core::kForever ? kNever : elapsed_ + timeoutMs;
    target = std::min(target, NextFeedAt());
    // An answer ahead ends the wait of the box's pump when its time comes; one already due
    // waits for that pump's turn and ends no wait.
    if (next_ < lines_.size() && lines_[next_].verb == "answer" && lines_[next_].at > elapsed_ &&
        sink_->ModalOpen())
      target = std::min(target, lines_[next_].at);
    if (target == kNever) {
      // Nothing the script or a timer will bring: only another thread can still post.
      if (WaitForWake()) return;
      std::string why = "the program waits and nothing is left to happen";
      if (sink_->ModalOpen()) why += " (a box or dialog is open)";
      End("stalled " + Quote(why), kStatusStalled);
      return;
    }
    AdvanceTo(target);
    FeedDue();
  }
  void Wake() override {
    std::lock_guard<std::mutex> hold(wakeLock_);
    woken_ = true;
    wakeCv_.notify_all();
  }
  void Sleep(std::uint32_t ms) override {
    const std::uint64_t end = elapsed_ + ms;
    // Input that arrives during the sleep is queued at its own time, as on a real machine.
    for (std::uint64_t at; (at = NextFeedAt()) <= end && !ended_;) {
      AdvanceTo(at);
      FeedDue();
    }
    AdvanceTo(end);
  }
  std::uint32_t StartTicker(std::uint32_t periodMs, std::function<void()> tick) override {
    const std::uint32_t handle = nextTicker_++;
    tickers_.push_back(Ticker{handle, periodMs, elapsed_ + periodMs, std::move(tick)});
    return handle;
  }
  void StopTicker(std::uint32_t handle) override {
    std::erase_if(tickers_, [handle](const Ticker& t) { return t.handle == handle; });
  }
  void EmptyPoll() override {
    AdvanceTo(elapsed_ + 1);
    FeedDue();
  }

  bool OpenWindow(core::HostWindow& w) override {
    const Size s = w.ClientSize();
    Write("window title=" + Quote(w.TitleText()) + " canvas=" + std::to_string(s.width) + "x" +
          std::to_string(s.height) + (w.BarHeight() ? " menu" : "") + (w.Resizable() ? " resizable" : ""));
    frames_[&w] = Frame{s, w.BarHeight()};
    return true;
  }
  void FrameChanged(core::HostWindow& w) override {
    Frame& f = frames_[&w];
    if ((f.bar > 0) != (w.BarHeight() > 0)) Write(w.BarHeight() ? "menubar on" : "menubar off");
    const Size c = w.ClientSize();
    if (c.width != f.client.width || c.height != f.client.height)
      Write("resize client=" + std::to_string(c.width) + "x" + std::to_string(c.height));
    f = Frame{c, w.BarHeight()};
  }
  void CloseWindow(core::HostWindow& w) override {
    if (ended_) return;  // the System's own clean-up after the program's end
    Write("window-closed title=" + Quote(w.TitleText()));
  }
  void Present(core::HostWindow&, bool) override { ++presents_; }
  // No display: Flip's limiter paces on the virtual clock, frames 1/60 s apart, the same every run.
  bool PresentWaitsForRefresh(core::HostWindow&) override { return false; }
  void TitleChanged(core::HostWindow& w) override { Write("title " + Quote(w.TitleText())); }
  void SetFullScreen(core::HostWindow&, bool on) override { Write(on ? "fullscreen on" : "fullscreen off"); }
  // The transcript says which cursor is shown when that changes: the program's own (only once it
  // has set one) or the arrow.
  void SetCursorImage(core::HostWindow& w, const PixelBuffer& image, Point, Rgb) override {
    cursors_[&w].image = !image.Empty();
    CursorShown(w);
  }
  void CursorShape(core::HostWindow& w, bool program) override {
    cursors_[&w].programShape = program;
    CursorShown(w);
  }
  std::optional<Point> GlobalCursor(core::HostWindow&) override { return std::nullopt; }
  void EditArea(core::HostWindow*, std::optional<Rect>) override {}

  bool TakeAnswer(std::string& answer) override {
    if (next_ >= lines_.size() || lines_[next_].verb != "answer" || lines_[next_].at > elapsed_) return false;
    const Line& l = lines_[next_++];
    answerLine_ = l.number;
    Write("answer " + Quote(l.rest));
    answer = l.rest;
    return true;
  }
  void AnswerUnmatched(std::string_view answer) override {
    End("script-error " + Quote("line " + std::to_string(answerLine_) + ": the open box has no button " +
                                std::string(answer)),
        kStatusScriptError);
  }
  void ModalShown(const core::ModalRecord& r) override {
    std::string line = r.kind + " caption=" + Quote(r.caption) + " text=" + Quote(r.text) + " buttons=";
    for (std::size_t i = 0; i < r.buttons.size(); ++i) line += (i ? "," : "") + Quote(r.buttons[i]);
    Write(line);
    if (autoAnswer_) pendingAutoAnswer_ = true;
  }
  void ModalClosed(const core::ModalRecord& r, int result) override {
    Write("closed " + r.kind + " caption=" + Quote(r.caption) + " result=" + std::to_string(result));
  }
  void ProgramEnded(int code) override {
    if (ended_) return;
    ended_ = true;
    Write("end exit code=" + std::to_string(code));
    if (unrecorded_) config_.onEnd(kStatusUnrecorded);
  }

 private:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};

  // A periodic tick on the virtual clock (Backend::StartTicker).
  struct Ticker {
    std::uint32_t handle;
    std::uint32_t period;
    std::uint64_t due;  // virtual ms since the start
    std::function<void()> tick;
  };

  // Lines the clock feeds by itself; an answer waits for the pump of a box to take it.
  static bool Feedable(const Line& l) { return l.verb != "answer"; }
  // When the clock next has something to feed: a line or a periodic tick (kNever: nothing it
  // can reach by itself).
  std::uint64_t NextFeedAt() const {
    std::uint64_t at = next_ < lines_.size() && Feedable(lines_[next_]) ? lines_[next_].at : kNever;
    for (const auto& t : tickers_) at = std::min(at, t.due);
    return at;
  }
  // The periodic tick due first (the one started first among equals), or null.
  Ticker* DueTicker() {
    Ticker* first = nullptr;
    for (auto& t : tickers_)
      if (t.due <= elapsed_ && (!first || t.due < first->due)) first = &t;
    return first;
  }

  struct Frame {
    Size client;
    int bar = 0;
  };
  struct Cursor {
    bool image = false;         // the program gave one
    bool programShape = false;  // the pointer is over the client, off the chrome
    bool shown = false;         // the program's is what the transcript last said
  };
  void CursorShown(core::HostWindow& w) {
    Cursor& c = cursors_[&w];
    const bool program = c.image && c.programShape;
    if (program == c.shown) return;
    c.shown = program;
    Write(program ? "cursor program" : "cursor arrow");
  }

  core::HostWindow* FirstWindow() {
    for (auto* w : sink_->Windows())
      if (w->IsAlive()) return w;
    return nullptr;
  }

  void AdvanceTo(std::uint64_t t) {
    if (t <= elapsed_) return;
    const std::uint64_t cut = lastAt_ + limit_;
    if (t > cut) {
      elapsed_ = std::max(elapsed_, cut);
      End("limit " + Quote("the run went on " + std::to_string(limit_) + " ms past the script's last line"),
          kStatusLimit);
      return;
    }
    elapsed_ = t;
  }

  // Feeds every line that is due; true when any was.
  bool FeedDue() {
    bool fed = false;
    if (pendingAutoAnswer_ && sink_->ModalOpen()) {
      pendingAutoAnswer_ = false;
      Write("answer (auto) default");
      AnswerDefault();
      fed = true;
    }
    // In time order; at one instant the script's lines before the periodic ticks. A tick only
    // posts, so it changes neither the lines nor the tickers.
    for (;;) {
      const bool lineDue = next_ < lines_.size() && lines_[next_].at <= elapsed_ && Feedable(lines_[next_]);
      Ticker* tick = DueTicker();
      if (ended_ || (!lineDue && !tick)) break;
      if (lineDue && (!tick || lines_[next_].at <= tick->due)) {
        const Line l = lines_[next_++];
        Execute(l);
      } else {
        tick->due += tick->period;
        tick->tick();
      }
      fed = true;
    }
    return fed;
  }

  void AnswerDefault() {
    // The default button: Enter does what a default button does.
    InputEvent e;
    e.kind = InputEvent::Kind::KeyDown;
    e.key = Key::Return;
    sink_->Feed(e);
    e.kind = InputEvent::Kind::KeyUp;
    sink_->Feed(e);
  }

  void PressKey(const std::string& name, bool down) {
    InputEvent e;
    e.key = *KeyFromName(name);
    const bool button = e.key == Key::LButton || e.key == Key::RButton || e.key == Key::MButton;
    e.kind = button ? (down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp)
                    : (down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp);
    e.pos = cursor_;
    sink_->Feed(e);
  }

  void Execute(const Line& l) {
    const std::string& v = l.verb;
    InputEvent e;
    if (v == "move" || v == "click") {
      ParseInt(l.args[0], cursor_.x);
      ParseInt(l.args[1], cursor_.y);
      e.kind = InputEvent::Kind::MouseMove;
      e.pos = cursor_;
      sink_->Feed(e);
      if (v == "click") {
        const std::string button = l.args.size() == 3 ? l.args[2] : "LButton";
        PressKey(button, true);
        PressKey(button, false);
      }
    } else if (v == "down" || v == "up") {
      PressKey(l.args[0], v == "down");
    } else if (v == "repeat") {
      e.kind = InputEvent::Kind::KeyDown;
      e.key = *KeyFromName(l.args[0]);
      e.repeat = true;
      sink_->Feed(e);
    } else if (v == "press") {
      PressKey(l.args[0], true);
      PressKey(l.args[0], false);
    } else if (v == "type") {
      e.kind = InputEvent::Kind::Text;
      e.text = l.rest;
      sink_->Feed(e);
    } else if (v == "compose") {
      e.kind = InputEvent::Kind::Composition;
      e.text = l.rest;
      e.caret = 0;
      ForEachCodePoint(l.rest, [&](char32_t) { ++e.caret; });  // the caret at its end
      sink_->Feed(e);
    } else if (v == "resize") {
      core::HostWindow* target = FirstWindow();
      if (!target || !target->Resizable()) {
        Write("resize refused (no resizable window)");
        return;
      }
      e.kind = InputEvent::Kind::Resize;
      e.window = target;
      ParseInt(l.args[0], e.size.width);
      ParseInt(l.args[1], e.size.height);
      sink_->Feed(e);
    } else if (v == "menu") {
      int id = 0;
      ParseInt(l.args[0], id);
      e.kind = InputEvent::Kind::MenuCommand;
      e.id = static_cast<std::uint32_t>(id);
      sink_->Feed(e);
    } else if (v == "activate" || v == "deactivate") {
      e.kind = InputEvent::Kind::Activate;
      e.active = v == "activate";
      sink_->Feed(e);
    } else if (v == "close") {
      e.kind = InputEvent::Kind::Close;
      sink_->Feed(e);
    } else if (v == "terminate") {
      // The operator's SIGINT or SIGTERM, as the SDL backend gets it: a Close for every window.
      for (auto* w : sink_->Windows()) {
        if (!w->IsAlive()) continue;
        e.kind = InputEvent::Kind::Close;
        e.fromSignal = true;
        e.window = w;
        sink_->Feed(e);
      }
    } else if (v == "capture") {
      Capture(l.args[0], l.args.size() == 2);
    } else if (v == "end") {
      End("script", kStatusScriptEnd);
    }
  }

  void Capture(const std::string& name, bool frame) {
    core::HostWindow* target = FirstWindow();
    if (!target) {
      Write("capture file=" + Quote(name) + " none (no window)");
      return;
    }
    // What the window shows, not what the program has drawn since: the last frame shown.
    const PixelView v = frame ? target->ComposedFrame() : target->ShownCanvas();
    const std::string path = config_.outDir.empty() ? name : config_.outDir + "/" + name;
    const bool ok = WritePng(path, v);
    Write("capture file=" + Quote(name) + " size=" + std::to_string(v.width) + "x" + std::to_string(v.height) +
          (ok ? "" : " failed"));
    if (!ok) Unrecorded("cannot write the capture " + path);
  }

  bool TakeWake() {
    std::lock_guard<std::mutex> hold(wakeLock_);
    const bool w = woken_;
    woken_ = false;
    return w;
  }
  bool WaitForWake() {
    std::unique_lock<std::mutex> hold(wakeLock_);
    wakeCv_.wait_for(hold, std::chrono::milliseconds(config_.graceMs), [&] { return woken_; });
    const bool w = woken_;
    woken_ = false;
    return w;
  }

  void Write(const std::string& what) {
    const std::string line = std::to_string(elapsed_) + " " + what + "\n";
    transcript_ += line;
    if (file_ && (std::fputs(line.c_str(), file_.get()) < 0 || std::fflush(file_.get()) != 0)) {
      const std::string why = "cannot write " + config_.outDir + "/transcript.txt: " + std::strerror(errno);
      file_.reset();  // the rest, the end line too, stays in memory only
      Unrecorded(why);
    }
  }

  // The transcript or a capture could not be written: the run ends with its own status and the
  // reason on stderr (and in the end line, wherever the transcript can still be written).
  void Unrecorded(const std::string& why) {
    std::fprintf(stderr, "platform: %s\n", why.c_str());
    unrecorded_ = true;
    if (!ended_) End("unrecorded " + Quote(why), kStatusUnrecorded);
  }

  void End(const std::string& what, int status) {
    if (!ended_) {
      ended_ = true;
      Write("end " + what);
    }
    config_.onEnd(unrecorded_ ? kStatusUnrecorded : status);
  }

  Config config_;
  core::EventSink* sink_ = nullptr;
  std::vector<Line> lines_;
  std::size_t next_ = 0;
  int lineNumber_ = 0;
  std::uint64_t lastAt_ = 0;
  std::uint64_t elapsed_ = 0;
  std::uint32_t clockStart_ = 0;
  std::int64_t wallStart_ = 1'000'000'000;
  std::uint64_t limit_ = 600'000;
  bool autoAnswer_ = false;
  bool tracing_ = false;
  bool pendingAutoAnswer_ = false;
  int answerLine_ = 0;  // the script line of the last answer taken
  bool ended_ = false;
  bool unrecorded_ = false;  // a write failed: the run can only end as unrecorded
  std::vector<Ticker> tickers_;  // in the order started
  std::uint32_t nextTicker_ = 1;
  Point cursor_;
  std::map<core::HostWindow*, Frame> frames_;
  std::map<core::HostWindow*, Cursor> cursors_;
  long presents_ = 0;
  std::string transcript_;
  File file_;
  std::mutex wakeLock_;
  std::condition_variable wakeCv_;
  bool woken_ = false;  // guarded by wakeLock_
};

}  // namespace

std::unique_ptr<HeadlessBackend> Make(Config config, std::string* error) {
  auto b = std::make_unique<Headless>(std::move(config));
  if (!b->Parse(b->ScriptText(), error)) return nullptr;
  b->Start();
  return b;
}

std::unique_ptr<HeadlessBackend> MakeFromEnvironment(std::string program, std::string* error) {
  Config c;
  c.program = std::move(program);
  const char* script = std::getenv("ARCADE_SCRIPT");
  const char* out = std::getenv("ARCADE_OUT");
  c.outDir = out && *out ? out : ".";
  if (script && *script) {
    // The script is the tester's own input and may come down a pipe (a shell's <(...)), so it
    // is read as a stream, not through ReadFile's regular-files-only rule.
    std::ifstream in(script, std::ios::binary);
    if (in) c.script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
      if (error) *error = std::string("cannot read the script ") + script;
      return nullptr;
    }
  }
  return Make(std::move(c), error);
}

}  // namespace platform::headless
