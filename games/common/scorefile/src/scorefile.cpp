#include "scorefile/scorefile.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/cp932_cut.h"
#include "common/file_replace.h"
#include "common/regular_file.h"

namespace scorefile {
namespace {

// The module's one record of process-wide state.
struct ScoreFileState {
  std::string ScorePath;
  std::int32_t ScoreValue = 0;  // place from InsertScore, or score from ReadScoreLine
  std::array<char, MaxNameBytes + 1> ScoreName{};
  std::int32_t ScoreLineCount = 0;
  bool LastSaved = false;  // the last InsertScore kept its result
  MessageBoxHook Box;
  ScoreFileOwner Owner;
};

ScoreFileState& State() {
  static ScoreFileState state;
  return state;
}

void ShowSaveFailed() {
  const ScoreFileState& s = State();
  const std::string text = SaveFailedText(s.Owner);
  if (s.Box) {
    s.Box(text.c_str(), SaveFailedCaption);
  } else {
    std::fprintf(stderr, "%s: %s\n", SaveFailedCaption, text.c_str());
  }
}

// At most MaxNameBytes bytes, never ending in the first half of a two-byte character.
std::string CutName(std::string_view name) {
  return common::CutCp932(name, static_cast<std::size_t>(MaxNameBytes));
}

// A name as InsertScore writes it: its commas stay (they are dropped when read), but a line end
// would split the line, so CR and LF bytes are dropped. Neither can be the second byte of a
// two-byte character.
std::string NameToWrite(const char* name) {
  std::string kept;
  for (const char* p = name ? name : ""; *p; ++p) {
    if (*p != '\r' && *p != '\n') kept += *p;
  }
  return CutName(kept);
}

struct ScoreRecord {
  std::int32_t score = 0;
  std::string name;
};

// Every physical line on its own: a line without a comma is all score, with an empty name.
// The score is the decimal number at the start of the line (a sign allowed), held within the
// int32 range; the name is what follows the first comma, commas dropped.
ScoreRecord ParseLine(std::string_view line) {
  ScoreRecord r;
  const std::size_t comma = line.find(',');
  const std::string_view digits = line.substr(0, comma);
  std::size_t i = 0;
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) ++i;
  std::int64_t value = 0;
  for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
    value = value * 10 + (digits[i] - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) {
      value = std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
      break;
    }
  }
  r.score = static_cast<std::int32_t>(negative ? -value : value);
  if (comma != std::string_view::npos) {
    std::string name;
    for (char c : line.substr(comma + 1)) {
      if (c != ',') name += c;
    }
    r.name = CutName(name);
  }
  return r;
}

// Lines end at LF, with or without a CR before it; text after the last line end is a line too.
std::vector<std::string_view> SplitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = next;
  }
  return lines;
}

// Every rewrite: the old file's permission bits stay, and a link keeps pointing at the file.
bool ReplaceScoreFile(const std::string& path, std::string_view content) {
  return static_cast<bool>(
      common::ReplaceFile(path, content, {.keepPermissions = true, .followLinks = true}));
}

std::string FormatLine(std::int32_t score, std::string_view name) {
  std::string line = std::to_string(score);
  line += ',';
  line += name;
  line += "\r\n";
  return line;
}

void SetName(std::string_view name) {
  auto& buffer = State().ScoreName;
  buffer.fill('\0');
  std::copy_n(name.begin(), std::min(name.size(), buffer.size() - 1), buffer.begin());
}

}  // namespace

bool SetScoreFile(const char* path) {
  if (path == nullptr || std::strlen(path) > static_cast<std::size_t>(MaxPathLength)) return false;
  auto& s = State();
  s.ScorePath = path;
  s.ScoreLineCount = 0;
  s.ScoreValue = 0;
  s.LastSaved = false;
  SetName({});
  return true;
}

bool InsertScore(std::int32_t score, const char* name) {
  auto& s = State();
  s.LastSaved = false;
  const std::string newName = NameToWrite(name);

  // Opened for reading and writing, as the file is to be updated: a file that is there but
  // cannot be written fails here and is never replaced.
  common::OpenedFile file = common::OpenRegularFile(s.ScorePath, O_RDWR);
  if (!file) {
    if (file.status == common::OpenStatus::Missing &&
        ReplaceScoreFile(s.ScorePath, FormatLine(score, newName))) {
      s.LastSaved = true;
      return false;  // created holding this one result
    }
    ShowSaveFailed();
    return false;
  }
  std::string content;
  if (!common::ReadToEnd(file.fd.get(), content)) {
    ShowSaveFailed();
    return false;
  }
  file.fd.Close();

  const std::vector<std::string_view> lines = SplitLines(content);
  const auto n = static_cast<std::int32_t>(lines.size());
  std::string rewritten;
  std::optional<std::int32_t> place;
  for (std::int32_t j = 0; j < n; ++j) {
    const ScoreRecord r = ParseLine(lines[j]);
    // The new result goes ahead of every line with an equal score.
    if (!place && r.score <= score) {
      place = j;
      rewritten += FormatLine(score, newName);
    }
    rewritten += FormatLine(r.score, r.name);
  }
  if (!place) {
    place = n;
    rewritten += FormatLine(score, newName);
  }

  if (!ReplaceScoreFile(s.ScorePath, rewritten)) {
    ShowSaveFailed();
    return false;
  }
  s.ScoreLineCount += n;
  s.ScoreValue = *place;
  s.LastSaved = true;
  return true;
}

bool LastInsertSaved() { return State().LastSaved; }

bool ReadScoreLine(std::int32_t n) {
  auto& s = State();
  const common::OpenedFile file = common::OpenRegularFile(s.ScorePath, O_RDONLY);
  std::string content;
  if (!file || !common::ReadToEnd(file.fd.get(), content)) return true;
  const std::vector<std::string_view> lines = SplitLines(content);
  if (n > 0 && lines.empty()) return false;
  const auto index = static_cast<std::size_t>(std::max(n, 0));
  const ScoreRecord r = index < lines.size() ? ParseLine(lines[index]) : ScoreRecord{};
  s.ScoreValue = r.score;
  SetName(r.name);
  return true;
}

std::int32_t GetScoreValue() { return State().ScoreValue; }
const char* GetScoreName() { return State().ScoreName.data(); }
std::int32_t GetScoreCount() { return State().ScoreLineCount; }

std::string SaveFailedText(const ScoreFileOwner& owner) {
  std::string text = "スコアを保存できませんでした。";
  if (owner.program.empty()) return text;
  text += "\nCDから直接起動されている可能性があります。\n「" + owner.program + "」本体";
  if (!owner.folders.empty()) {
    text += "と";
    for (const std::string& folder : owner.folders) text += "「" + folder + "」";
    text += "フォルダ";
  }
  text += "をハードディスクなどにコピーしてから実行してみてください。";
  return text;
}

void SetScoreFileMessageBox(MessageBoxHook hook, ScoreFileOwner owner) {
  auto& s = State();
  s.Box = std::move(hook);
  s.Owner = std::move(owner);
}

}  // namespace scorefile
