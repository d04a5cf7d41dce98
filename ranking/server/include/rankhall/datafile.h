// Ranking data files: "data<GameId>.txt", a count line, then "<score>,<name>" per entry, LF ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "rankhall/store.h"

namespace rankhall {

class Console;

// "data12.txt" for GameId 12: decimal, no leading zeros.
std::string DataFileName(GameId game);

// Reads one data file's bytes as they arrive and appends its entries to a table, in the file's
// order. Holds one line's bounded fields at a time, whatever the file holds:
// - the count line and each score are read as a C decimal conversion would (blanks, a sign,
//   digits), clamped to 32 bits, from at most their first 255 characters;
// - an entry line is split at its first comma; a line without a comma is no entry (it still
//   uses up one line of the count);
// - a name keeps at most 20 bytes (cut before a two-byte character that would not fit) and ends
//   at a zero byte; a CR before the LF stays the name's last byte;
// - a count of 0 or less loads nothing; reading stops after `count` lines or at the file's end,
//   and a last line without LF still counts when it has its comma.
class DataFileParser {
 public:
  explicit DataFileParser(RankingTable& table) : table_(table) {}
  // False once the file has nothing more to give (the count is reached).
  bool Feed(const char* data, std::size_t size);
  void Finish();

 private:
  void EndLine();

  enum class State { Count, Score, Name, Done };
  static constexpr std::size_t kTextLimit = 255;

  RankingTable& table_;
  State state_ = State::Count;
  std::int64_t lines_left_ = 0;
  std::string text_;      // count or score text, at most kTextLimit characters
  std::string name_;      // at most 21 bytes: one more than fits tells the name was longer
};

// The C library's decimal conversion: leading white space, a sign, digits up to the first other
// character, no digits giving 0; clamped to the 32-bit range.
std::int32_t DecimalValue(std::string_view text);

// Loads `dir`/data<g>.txt into table g for every GameId; a missing or unreadable file, or one
// that is not a regular file, leaves its table empty. Runs under StoreLock, through the store's
// Load, before any request is served.
void LoadAllTables(RankingTables& tables, const std::string& dir);

// The file's bytes for one table. A name's LF byte, which the line structure cannot carry, is
// written as '?' so the file stays loadable with every other entry intact.
std::string TableFileText(const RankingTable& table);

// Replaces `path` by `content` atomically: a temporary file of a fresh name beside it, written,
// flushed to disk, renamed over the old file, then the folder synced. An existing file that cannot
// be opened for writing, or that is no regular file (a FIFO, a folder), is not replaced; nothing
// blocks on a FIFO. On failure the old file is untouched and `error` says why ("write: No space
// left on device").
bool WriteFileAtomically(const std::string& path, std::string_view content, std::string& error);

// What a save does beyond copying the tables and writing the files.
struct SaveSteps {
  // A stop's save: the copy seals the store in the same hold of StoreLock (RankingStore::Seal),
  // so no client is told of a result that misses the files.
  bool last = false;
  // After the copy, before the first file is written (a stop ends its connections and lets its
  // spare descriptors go here), and after the last file (also when the save failed).
  std::function<void()> before_write;
  std::function<void()> after_write;
};

// Writes every non-empty table to its file. The tables are copied to text under StoreLock and
// written after it is released, so requests go on while the disk works. Prints one line naming
// each file that could not be written, and "全データをディスクに保存しました。" only when every file
// was written. Callers keep saves to one at a time (the temporary files and the order of the
// console lines depend on it). True when all went well.
bool SaveAllTables(RankingStore& store, const std::string& dir, Console& console, const SaveSteps& steps = {});

}  // namespace rankhall
