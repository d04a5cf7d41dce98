// The ranking store: 256 tables, one per GameId, behind the one lock StoreLock.
//
// A table keeps the ranking order exactly as a plain list would: a new entry goes in front of
// the first entry whose score is lower than or equal to its own, so it stands ahead of older
// equal scores, and loaded entries keep the order of their file, sorted or not. The list is held
// as an implicit treap (a tree ordered by position, each node knowing its subtree's size and
// lowest score), so finding the insert position, inserting and reading the entry at an index
// cost O(log n) instead of a walk.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "ranking/protocol.h"

namespace rankhall {

using ranking::protocol::GameId;
using ranking::protocol::WireName;

inline constexpr std::size_t kTableCount = 256;

struct RankingEntry {
  std::int32_t score = 0;
  WireName name;  // the name bytes, zero after the name; never more than 20 bytes
};

class RankingTable {
 public:
  explicit RankingTable(std::uint32_t seed = 0x9E3779B9u);

  std::uint32_t Size() const { return NodeAt(root_).size; }

  // Inserts ahead of the first entry scoring lower than or equal to `score`; returns the 0-based
  // position it took, which in a sorted table is the number of strictly higher scores. Throws
  // std::bad_alloc when memory runs out, with the table unchanged.
  std::uint32_t InsertRanked(std::int32_t score, const WireName& name);

  // Puts an entry after the last one (the load keeps its file's order). Same failure as above.
  void Append(const RankingEntry& entry);

  // 0 <= index < Size() is the caller's to check.
  const RankingEntry& EntryFromTop(std::uint32_t index) const;
  const RankingEntry& EntryFromBottom(std::uint32_t index) const { return EntryFromTop(Size() - 1 - index); }

  // Calls f(entry) for every entry from the first to the last.
  template <class F>
  void ForEach(F&& f) const {
    std::vector<std::uint32_t> path;  // the left spine still to visit; as deep as the tree
    std::uint32_t n = root_;
    while (n != kNil || !path.empty()) {
      while (n != kNil) {
        path.push_back(n);
        n = NodeAt(n).left;
      }
      n = path.back();
      path.pop_back();
      f(NodeAt(n).entry);
      n = NodeAt(n).right;
    }
  }

 private:
  static constexpr std::uint32_t kNil = 0;
  static constexpr std::uint32_t kChunkBits = 12;
  static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;

  struct Node {
    RankingEntry entry;
    std::int32_t min_score = INT32_MAX;  // lowest score of the subtree
    std::uint32_t size = 0;              // entries in the subtree
    std::uint32_t priority = 0;
    std::uint32_t left = kNil;
    std::uint32_t right = kNil;
  };

  // Nodes live in fixed chunks, so growing never moves (or copies) the ones already there.
  // Index 0 is the shared empty subtree; node i lives in slot i - 1.
  static const Node kEmpty;
  const Node& NodeAt(std::uint32_t i) const {
    return i == kNil ? kEmpty : chunks_[(i - 1) >> kChunkBits][(i - 1) & (kChunkSize - 1)];
  }
  Node& Mut(std::uint32_t i) { return chunks_[(i - 1) >> kChunkBits][(i - 1) & (kChunkSize - 1)]; }
  std::uint32_t NewNode(const RankingEntry& entry);
  void Update(std::uint32_t n);
  std::pair<std::uint32_t, std::uint32_t> Split(std::uint32_t t, std::uint32_t count);
  std::uint32_t Merge(std::uint32_t a, std::uint32_t b);
  std::uint32_t FirstAtMost(std::int32_t score) const;

  std::vector<std::unique_ptr<Node[]>> chunks_;
  std::uint32_t used_ = 0;  // nodes made so far
  std::uint32_t root_ = kNil;
  std::uint32_t random_;
};

using RankingTables = std::array<RankingTable, kTableCount>;

// The 256 tables and StoreLock. Requests reach the tables only through WithTables, which first
// waits until the load has finished; the load itself goes through Load.
class RankingStore {
 public:
  RankingStore();
  RankingStore(const RankingStore&) = delete;
  RankingStore& operator=(const RankingStore&) = delete;

  // Runs f(tables) holding StoreLock, once the load is done. Keep f to table work: nothing that
  // sends, prints or touches a file runs under StoreLock.
  template <class F>
  decltype(auto) WithTables(F&& f) {
    std::unique_lock lock(lock_);
    loaded_cv_.wait(lock, [this] { return loaded_; });
    return std::forward<F>(f)(*tables_);
  }

  // Runs f(tables) holding StoreLock and then opens the store to requests (also when f throws).
  template <class F>
  void Load(F&& f) {
    std::unique_lock lock(lock_);
    struct Open {
      RankingStore* s;
      ~Open() {
        s->loaded_ = true;
        s->loaded_cv_.notify_all();
      }
    } open{this};
    std::forward<F>(f)(*tables_);
  }

 private:
  std::mutex lock_;  // StoreLock
  std::condition_variable loaded_cv_;
  bool loaded_ = false;
  std::unique_ptr<RankingTables> tables_;
};

}  // namespace rankhall
