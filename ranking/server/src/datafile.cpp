#include "rankhall/datafile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <new>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/cp932_cut.h"
#include "common/file_replace.h"
#include "common/regular_file.h"
#include "rankhall/console.h"

namespace rankhall {

std::string DataFileName(GameId game) { return "data" + std::to_string(unsigned{game}) + ".txt"; }

std::int32_t DecimalValue(std::string_view text) {
  std::size_t i = 0;
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > std::int64_t{INT32_MAX} + 1) value = std::int64_t{INT32_MAX} + 1;  // saturated
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  return static_cast<std::int32_t>(value);
}

void DataFileParser::EndLine() {
  if (state_ == State::Count) {
    const std::int32_t count = DecimalValue(text_);
    lines_left_ = count;
    state_ = count > 0 ? State::Score : State::Done;
  } else {
    if (state_ == State::Name) {
      RankingEntry entry;
      entry.score = DecimalValue(text_);
      std::string_view name(name_);
      // At most 20 bytes, never ending in the first half of a two-byte character.
      name = name.substr(0, common::Cp932PrefixLength(name, ranking::protocol::kNameBytes));
      entry.name = WireName::From(name);  // ends at a zero byte, as a name from the wire does
      table_.Append(entry);
    }
    state_ = --lines_left_ > 0 ? State::Score : State::Done;
  }
  text_.clear();
  name_.clear();
}

bool DataFileParser::Feed(const char* data, std::size_t size) {
  for (std::size_t i = 0; i < size && state_ != State::Done; ++i) {
    const char c = data[i];
    if (c == '\n') {
      EndLine();
    } else if (state_ == State::Score && c == ',') {
      state_ = State::Name;
    } else if (state_ == State::Name) {
      if (name_.size() <= ranking::protocol::kNameBytes) name_.push_back(c);
    } else if (text_.size() < kTextLimit) {
      text_.push_back(c);
    }
  }
  return state_ != State::Done;
}

void DataFileParser::Finish() {
  // A last line without LF counts only when its comma has been read.
  if (state_ == State::Name) EndLine();
  state_ = State::Done;
}

namespace {

std::string PathIn(const std::string& dir, const std::string& name) {
  return dir.empty() || dir == "." ? name : dir + "/" + name;
}

void LoadFile(const std::string& path, RankingTable& table) {
  // Only a regular file is read: a FIFO under a data file's name must not hold the load (and
  // with it every request) for ever.
  const common::OpenedFile file = common::OpenRegularFile(path, O_RDONLY);
  if (!file) return;
  DataFileParser parser(table);
  std::vector<char> buf(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(file.fd.get(), buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!parser.Feed(buf.data(), static_cast<std::size_t>(n))) break;
  }
  parser.Finish();
}

}  // namespace

void LoadAllTables(RankingTables& tables, const std::string& dir) {
  for (std::size_t g = 0; g < kTableCount; ++g) {
    try {
      LoadFile(PathIn(dir, DataFileName(static_cast<GameId>(g))), tables[g]);
    } catch (const std::bad_alloc&) {
      // The table keeps what fitted; the next tables still load.
    }
  }
}

std::string TableFileText(const RankingTable& table) {
  std::string out;
  char num[16];
  auto put_number = [&](std::int64_t v) {
    const auto r = std::to_chars(num, num + sizeof num, v);
    out.append(num, r.ptr);
  };
  put_number(table.Size());
  out.push_back('\n');
  table.ForEach([&](const RankingEntry& e) {
    put_number(e.score);
    out.push_back(',');
    for (std::uint8_t b : e.name.bytes) {
      if (b == 0) break;
      out.push_back(b == '\n' ? '?' : static_cast<char>(b));
    }
    out.push_back('\n');
  });
  return out;
}

bool WriteFileAtomically(const std::string& path, std::string_view content, std::string& error) {
  // A file that cannot be opened for writing is skipped and keeps its content, although renaming
  // over it would need only the folder's permission. A link under the name is replaced by the
  // file, as it always was.
  const common::ReplaceResult result =
      common::ReplaceFile(path, content, {.existingMustBeWritable = true});
  if (!result) error = result.Describe();
  return static_cast<bool>(result);
}

namespace {

// The text of every non-empty table at one moment.
struct TableTexts {
  struct File {
    GameId game;
    std::string text;
    bool made;  // false: the text did not fit in memory, and this file's save fails
  };
  std::vector<File> files;
};

// Runs under StoreLock. Throws std::bad_alloc only when not even the list fits.
TableTexts CopyTables(const RankingTables& tables) {
  TableTexts texts;
  texts.files.reserve(kTableCount);  // so that noting a table below cannot fail
  for (std::size_t g = 0; g < kTableCount; ++g) {
    if (tables[g].Size() == 0) continue;
    TableTexts::File& f = texts.files.emplace_back(TableTexts::File{static_cast<GameId>(g), {}, false});
    try {
      f.text = TableFileText(tables[g]);
      f.made = true;
    } catch (const std::bad_alloc&) {
    }
  }
  return texts;
}

bool WriteTables(TableTexts& texts, const std::string& dir, Console& console) {
  // Every file is tried before anything is reported, so the lines mark the end of the save.
  bool all = true;
  std::string report;
  for (TableTexts::File& f : texts.files) {
    const std::string name = DataFileName(f.game);
    std::string error = "out of memory";
    if (!f.made || !WriteFileAtomically(PathIn(dir, name), f.text, error)) {
      all = false;
      report += name + " を保存できませんでした (" + error + ")\n";
    }
    std::string().swap(f.text);
  }
  if (all) report = "全データをディスクに保存しました。\n";
  console.Text(report);
  return all;
}

}  // namespace

bool SaveAllTables(RankingStore& store, const std::string& dir, Console& console, const SaveSteps& steps) {
  bool all = false;
  try {
    auto copy = [](const RankingTables& tables) { return CopyTables(tables); };
    TableTexts texts = steps.last ? store.Seal(copy) : store.WithTables(copy);
    if (steps.before_write) steps.before_write();
    all = WriteTables(texts, dir, console);
  } catch (const std::bad_alloc&) {
    // Too little memory even to list the files: every old file stays as it was.
    console.Text("データを保存できませんでした (out of memory)\n");
  }
  if (steps.after_write) steps.after_write();
  return all;
}

}  // namespace rankhall
