// The local high-score list of `kelvane-solo` ("score%02d.txt" per mode) and `lumaro`
// ("score.dat"): one text file of "score,name" lines, best first, the newest result ahead of
// equal scores.
//
// The module holds one set of process-wide state: the file chosen by SetScoreFile and the
// results of the last calls. No file stays open between calls. Names are raw Shift_JIS bytes,
// never converted; a name keeps at most 31 bytes and is cut without splitting a two-byte
// character. Lines are written with CR LF and read with CR LF or LF; a last line without a line
// end counts as a line. Every rewrite goes to a temporary file of its own beside the score file,
// synced and renamed over it, so the file is always either the old list or the new one; the old
// file's permission bits stay. A score file that is a symbolic link stays one: the file it points
// at gets the new list. A name that is no regular file (a FIFO, a folder) is never read or
// written, and nothing ever waits on one: it is a file that cannot be opened.
//
// Not thread-safe: each program calls it from its one user-interface thread. Two processes on
// the same file are not coordinated.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scorefile {

inline constexpr int MaxPathLength = 31;  // characters of a score file's path
inline constexpr int MaxNameBytes = 31;   // bytes of a stored name

// Chooses the score file and clears the results (place, count, last line read). False, with
// nothing changed, when the path has 32 characters or more (or is null).
bool SetScoreFile(const char* path);

// Adds a result at its place. True when an existing file was updated: GetScoreValue() is then
// the new result's 0-based place and GetScoreCount() grows by the number of results the file
// held before. False when the file was missing (it is created holding this one result; place
// and count stay as they were) or could not be written (the box below is shown, the file is
// left as it was, place and count stay as they were); LastInsertSaved() tells the two apart.
bool InsertScore(std::int32_t score, const char* name);

// True when the last InsertScore kept its result in the file (an existing file updated or a
// missing one created); false after one that failed and showed the box, and after SetScoreFile.
bool LastInsertSaved();

// Reads line n (0 = best) into GetScoreValue() and GetScoreName(); a line beyond the last reads
// as score 0 and an empty name. False, with nothing changed, for n > 0 on an empty file. True
// with nothing changed when the file cannot be opened.
bool ReadScoreLine(std::int32_t n);

std::int32_t GetScoreValue();
// The name of the line last read, NUL-terminated; valid until the next ReadScoreLine or
// SetScoreFile.
const char* GetScoreName();
std::int32_t GetScoreCount();

// The one message box of the module, shown when InsertScore cannot save. It tells the player to
// copy the program and its folders off a read-only medium, so it names the program that uses the
// module: the program sets its name and folders with the hook that routes the box to the
// platform's message box (no owner window). Without a hook the box goes to standard error.
// Texts are UTF-8.
struct ScoreFileOwner {
  std::string program;               // as the player knows it: "Kelvane"
  std::vector<std::string> folders;  // what must be copied beside it: {"dat"}
};
inline constexpr char SaveFailedCaption[] = "エラー";
// "スコアを保存できませんでした。\nCDから直接起動されている可能性があります。\n「<program>」本体と
// 「<folder>」フォルダをハードディスクなどにコピーしてから実行してみてください。"; several folders
// read 「a」「b」フォルダ. With no program named, only the first line.
std::string SaveFailedText(const ScoreFileOwner& owner);

using MessageBoxHook = std::function<void(const char* text, const char* caption)>;
// A null hook sends the box to standard error again.
void SetScoreFileMessageBox(MessageBoxHook hook, ScoreFileOwner owner = {});

}  // namespace scorefile
