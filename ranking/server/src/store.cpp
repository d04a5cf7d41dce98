#include "rankhall/store.h"

#include <algorithm>
#include <new>

namespace rankhall {

void RankingTable::NodeDeleter::operator()(Node* n) const {
  if (n->leaf)
    delete static_cast<Leaf*>(n);
  else
    delete static_cast<Inner*>(n);
}

std::uint32_t RankingTable::SizeOf(const Node* n) {
  if (n->leaf) return n->count;
  const auto* inner = static_cast<const Inner*>(n);
  std::uint32_t total = 0;
  for (std::uint32_t i = 0; i < inner->count; ++i) total += inner->sizes[i];
  return total;
}

std::int32_t RankingTable::MinOf(const Node* n) {
  std::int32_t low = INT32_MAX;
  if (n->leaf) {
    const auto* leaf = static_cast<const Leaf*>(n);
    for (std::uint32_t i = 0; i < leaf->count; ++i) low = std::min(low, leaf->entries[i].score);
  } else {
    const auto* inner = static_cast<const Inner*>(n);
    for (std::uint32_t i = 0; i < inner->count; ++i) low = std::min(low, inner->min_scores[i]);
  }
  return low;
}

// Position of the first entry (from the top) whose score is <= `score`, or Size() when none is:
// the place a linear walk from the top would stop. That entry lies below the first child whose
// lowest score is <= `score`.
std::uint32_t RankingTable::FirstAtMost(std::int32_t score) const {
  if (!root_) return 0;
  std::uint32_t pos = 0;
  const Node* n = root_.get();
  while (!n->leaf) {
    const auto* inner = static_cast<const Inner*>(n);
    std::uint32_t k = 0;
    while (k < inner->count && inner->min_scores[k] > score) pos += inner->sizes[k++];
    if (k == inner->count) return pos;
    n = inner->children[k].get();
  }
  const auto* leaf = static_cast<const Leaf*>(n);
  std::uint32_t i = 0;
  while (i < leaf->count && leaf->entries[i].score > score) ++i;
  return pos + i;
}

const RankingEntry& RankingTable::EntryFromTop(std::uint32_t index) const {
  const Node* n = root_.get();
  while (!n->leaf) {
    const auto* inner = static_cast<const Inner*>(n);
    std::uint32_t k = 0;
    while (index >= inner->sizes[k]) index -= inner->sizes[k++];
    n = inner->children[k].get();
  }
  return static_cast<const Leaf*>(n)->entries[index];
}

// Inserts below `n`; returns the new right sibling when `n` had to split. Splits share a node's
// content evenly, except for an insert after the table's last entry (the load's appends): that
// leaves the left part full, so a loaded table packs its nodes.
RankingTable::NodePtr RankingTable::InsertInto(Node* n, std::uint32_t pos, const RankingEntry& entry,
                                               bool at_end, Spares& spares) {
  if (n->leaf) {
    auto* leaf = static_cast<Leaf*>(n);
    std::move_backward(leaf->entries.begin() + pos, leaf->entries.begin() + leaf->count,
                       leaf->entries.begin() + leaf->count + 1);
    leaf->entries[pos] = entry;
    if (++leaf->count <= kLeafEntries) return nullptr;
    NodePtr sibling = std::move(spares.leaf);
    auto* right = static_cast<Leaf*>(sibling.get());
    const std::uint32_t keep = at_end ? kLeafEntries : (kLeafEntries + 1) / 2;
    std::copy(leaf->entries.begin() + keep, leaf->entries.begin() + leaf->count, right->entries.begin());
    right->count = leaf->count - keep;
    leaf->count = keep;
    return sibling;
  }
  auto* inner = static_cast<Inner*>(n);
  std::uint32_t k = 0;
  // pos == sizes[k] stays in child k: its end is as good a place as the next child's start.
  while (k + 1 < inner->count && pos > inner->sizes[k]) pos -= inner->sizes[k++];
  NodePtr split = InsertInto(inner->children[k].get(), pos, entry, at_end, spares);
  if (!split) {
    ++inner->sizes[k];
    inner->min_scores[k] = std::min(inner->min_scores[k], entry.score);
    return nullptr;
  }
  inner->sizes[k] = SizeOf(inner->children[k].get());
  inner->min_scores[k] = MinOf(inner->children[k].get());
  for (std::uint32_t i = inner->count; i > k + 1; --i) {
    inner->sizes[i] = inner->sizes[i - 1];
    inner->min_scores[i] = inner->min_scores[i - 1];
    inner->children[i] = std::move(inner->children[i - 1]);
  }
  inner->sizes[k + 1] = SizeOf(split.get());
  inner->min_scores[k + 1] = MinOf(split.get());
  inner->children[k + 1] = std::move(split);
  if (++inner->count <= kChildren) return nullptr;
  NodePtr sibling = std::move(spares.inner[--spares.inner_count]);
  auto* right = static_cast<Inner*>(sibling.get());
  const std::uint32_t keep = at_end ? kChildren : (kChildren + 1) / 2;
  for (std::uint32_t i = keep; i < inner->count; ++i) {
    right->sizes[i - keep] = inner->sizes[i];
    right->min_scores[i - keep] = inner->min_scores[i];
    right->children[i - keep] = std::move(inner->children[i]);
  }
  right->count = inner->count - keep;
  inner->count = keep;
  return sibling;
}

void RankingTable::InsertAt(std::uint32_t pos, const RankingEntry& entry) {
  // A table's size goes out as a signed 32-bit count, so it stops there as if memory ran out.
  if (size_ == static_cast<std::uint32_t>(INT32_MAX)) throw std::bad_alloc();
  // Every node that may split is made first, so running out of memory changes nothing.
  Spares spares;
  if (!root_) {
    root_ = NodePtr(new Leaf);
  } else {
    bool full[kMaxDepth];
    int depth = 0;
    const Node* n = root_.get();
    std::uint32_t p = pos;
    while (!n->leaf) {
      const auto* inner = static_cast<const Inner*>(n);
      full[depth++] = inner->count == kChildren;
      std::uint32_t k = 0;
      while (k + 1 < inner->count && p > inner->sizes[k]) p -= inner->sizes[k++];
      n = inner->children[k].get();
    }
    if (n->count == kLeafEntries) {
      spares.leaf = NodePtr(new Leaf);
      int level = depth - 1;
      while (level >= 0 && full[level]) {
        spares.inner[spares.inner_count++] = NodePtr(new Inner);
        --level;
      }
      spares.inner[spares.inner_count++] = NodePtr(new Inner);  // a split parent, or a new root
    }
  }
  NodePtr split = InsertInto(root_.get(), pos, entry, pos == size_, spares);
  if (split) {
    NodePtr top = std::move(spares.inner[--spares.inner_count]);
    auto* root = static_cast<Inner*>(top.get());
    root->sizes[0] = SizeOf(root_.get());
    root->min_scores[0] = MinOf(root_.get());
    root->sizes[1] = SizeOf(split.get());
    root->min_scores[1] = MinOf(split.get());
    root->children[0] = std::move(root_);
    root->children[1] = std::move(split);
    root->count = 2;
    root_ = std::move(top);
  }
  ++size_;
}

std::uint32_t RankingTable::InsertRanked(std::int32_t score, const WireName& name) {
  const std::uint32_t rank = FirstAtMost(score);
  InsertAt(rank, RankingEntry{score, name});
  return rank;
}

void RankingTable::Append(const RankingEntry& entry) { InsertAt(size_, entry); }

void RankingStore::WaitForLoad() {
  std::unique_lock lock(gate_lock_);
  gate_cv_.wait(lock, [this] { return loaded_.load(std::memory_order_acquire); });
}

void RankingStore::OpenToRequests() {
  {
    std::lock_guard lock(gate_lock_);
    loaded_.store(true, std::memory_order_release);
  }
  gate_cv_.notify_all();
}

RankingStore::RankingStore() : tables_(std::make_unique<RankingTables>()) {}

}  // namespace rankhall
