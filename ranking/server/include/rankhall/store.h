// The ranking store: 256 tables, one per GameId, behind the one lock StoreLock.
//
// A table keeps the ranking order exactly as a plain list would: a new entry goes in front of
// the first entry whose score is lower than or equal to its own, so it stands ahead of older
// equal scores, and loaded entries keep the order of their file, sorted or not. The list is held
// as a counted B+ tree ordered by position: every inner node knows the size and the lowest score
// below each child, so finding the insert position, inserting and reading the entry at an index
// cost O(log n) instead of a walk. Wide nodes keep the path of one insert to a handful of cache
// lines, which matters when connection threads on different cores take turns with the table.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "rankhall/short_mutex.h"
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
  RankingTable() = default;

  std::uint32_t Size() const { return size_; }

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
    if (root_) Walk(root_.get(), f);
  }

 private:
  // Capacities; a node may hold one more for the moment between an insert and its split.
  static constexpr std::uint32_t kLeafEntries = 64;
  static constexpr std::uint32_t kChildren = 32;
  static constexpr int kMaxDepth = 16;  // 32-bit sizes never need more levels

  struct Node;
  struct NodeDeleter {
    void operator()(Node* n) const;
  };
  using NodePtr = std::unique_ptr<Node, NodeDeleter>;
  struct Node {
    explicit Node(bool is_leaf) : leaf(is_leaf) {}
    bool leaf;
    std::uint32_t count = 0;  // entries of a leaf, children of an inner node
  };
  struct Leaf : Node {
    Leaf() : Node(true) {}
    std::array<RankingEntry, kLeafEntries + 1> entries;
  };
  struct Inner : Node {
    Inner() : Node(false) {}
    std::array<std::uint32_t, kChildren + 1> sizes{};       // entries below each child
    std::array<std::int32_t, kChildren + 1> min_scores{};   // lowest score below each child
    std::array<NodePtr, kChildren + 1> children;
  };
  // Nodes an insert will need for its splits, made before anything changes.
  struct Spares {
    NodePtr leaf;
    std::array<NodePtr, kMaxDepth> inner;
    int inner_count = 0;
  };

  template <class F>
  static void Walk(const Node* n, F& f) {
    if (n->leaf) {
      const auto* leaf = static_cast<const Leaf*>(n);
      for (std::uint32_t i = 0; i < leaf->count; ++i) f(leaf->entries[i]);
      return;
    }
    const auto* inner = static_cast<const Inner*>(n);
    for (std::uint32_t i = 0; i < inner->count; ++i) Walk(inner->children[i].get(), f);
  }

  static std::uint32_t SizeOf(const Node* n);
  static std::int32_t MinOf(const Node* n);
  std::uint32_t FirstAtMost(std::int32_t score) const;
  void InsertAt(std::uint32_t pos, const RankingEntry& entry);
  static NodePtr InsertInto(Node* n, std::uint32_t pos, const RankingEntry& entry, bool at_end, Spares& spares);

  NodePtr root_;
  std::uint32_t size_ = 0;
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
    if (!loaded_.load(std::memory_order_acquire)) WaitForLoad();
    std::lock_guard lock(lock_);
    return std::forward<F>(f)(*tables_);
  }

  // A client's save: inserts into table `game` and returns the rank, or nothing (and no entry)
  // once a last save has sealed the store. Throws std::bad_alloc as the table's insert does.
  std::optional<std::uint32_t> InsertRanked(GameId game, std::int32_t score, const WireName& name) {
    return WithTables([&](RankingTables& tables) -> std::optional<std::uint32_t> {
      if (sealed_) return std::nullopt;
      return tables[game].InsertRanked(score, name);
    });
  }

  // Runs f(tables) holding StoreLock and seals the store in the same hold: from then on
  // InsertRanked adds nothing, so what f copies stays everything any client was told is kept.
  // The store stays sealed until Unseal (also when f throws).
  template <class F>
  decltype(auto) Seal(F&& f) {
    return WithTables([&](RankingTables& tables) -> decltype(auto) {
      sealed_ = true;
      return std::forward<F>(f)(tables);
    });
  }
  void Unseal() {
    WithTables([&](RankingTables&) { sealed_ = false; });
  }

  // Blocks until the load has finished (returns at once after it).
  void WaitUntilLoaded() {
    if (!loaded_.load(std::memory_order_acquire)) WaitForLoad();
  }

  // Runs f(tables) holding StoreLock and then opens the store to requests (also when f throws).
  template <class F>
  void Load(F&& f) {
    std::lock_guard lock(lock_);
    struct Open {
      RankingStore* s;
      ~Open() { s->OpenToRequests(); }
    } open{this};
    std::forward<F>(f)(*tables_);
  }

 private:
  void WaitForLoad();
  void OpenToRequests();

  ShortMutex lock_;  // StoreLock: table work under it takes a microsecond or two
  std::atomic<bool> loaded_{false};
  bool sealed_ = false;  // guarded by lock_
  std::mutex gate_lock_;  // only for waiting on loaded_ before the load is done
  std::condition_variable gate_cv_;
  std::unique_ptr<RankingTables> tables_;
};

}  // namespace rankhall
