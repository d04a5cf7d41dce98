#include "rankhall/store.h"

#include <algorithm>
#include <new>
#include <random>

namespace rankhall {

const RankingTable::Node RankingTable::kEmpty{};

RankingTable::RankingTable(std::uint32_t seed) : random_(seed | 1u) {}

std::uint32_t RankingTable::NewNode(const RankingEntry& entry) {
  // A table's size goes out as a signed 32-bit count, so it stops there as if memory ran out.
  if (used_ == static_cast<std::uint32_t>(INT32_MAX)) throw std::bad_alloc();
  if ((used_ >> kChunkBits) == chunks_.size()) {
    chunks_.reserve(chunks_.size() + 1);  // may throw before anything changes
    chunks_.push_back(std::make_unique<Node[]>(kChunkSize));
  }
  const std::uint32_t i = ++used_;
  // xorshift32: priorities only need to be independent of the positions clients choose.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  Node& n = Mut(i);
  n.entry = entry;
  n.priority = random_;
  n.left = n.right = kNil;
  Update(i);
  return i;
}

void RankingTable::Update(std::uint32_t i) {
  Node& n = Mut(i);
  const Node& l = NodeAt(n.left);
  const Node& r = NodeAt(n.right);
  n.size = l.size + r.size + 1;
  n.min_score = std::min({n.entry.score, l.min_score, r.min_score});
}

std::pair<std::uint32_t, std::uint32_t> RankingTable::Split(std::uint32_t t, std::uint32_t count) {
  if (t == kNil) return {kNil, kNil};
  const Node& n = NodeAt(t);
  const std::uint32_t left_size = NodeAt(n.left).size;
  if (count <= left_size) {
    auto [a, b] = Split(n.left, count);
    Mut(t).left = b;
    Update(t);
    return {a, t};
  }
  auto [a, b] = Split(n.right, count - left_size - 1);
  Mut(t).right = a;
  Update(t);
  return {t, b};
}

std::uint32_t RankingTable::Merge(std::uint32_t a, std::uint32_t b) {
  if (a == kNil) return b;
  if (b == kNil) return a;
  if (NodeAt(a).priority > NodeAt(b).priority) {
    const std::uint32_t r = Merge(NodeAt(a).right, b);
    Mut(a).right = r;
    Update(a);
    return a;
  }
  const std::uint32_t l = Merge(a, NodeAt(b).left);
  Mut(b).left = l;
  Update(b);
  return b;
}

// Position of the first entry (from the top) whose score is <= `score`, or Size() when none is:
// the place a linear walk from the top would stop.
std::uint32_t RankingTable::FirstAtMost(std::int32_t score) const {
  std::uint32_t pos = 0;
  std::uint32_t t = root_;
  while (t != kNil) {
    const Node& n = NodeAt(t);
    const Node& l = NodeAt(n.left);
    if (n.left != kNil && l.min_score <= score) {
      t = n.left;
    } else if (n.entry.score <= score) {
      return pos + l.size;
    } else {
      pos += l.size + 1;
      t = n.right;
    }
  }
  return pos;
}

std::uint32_t RankingTable::InsertRanked(std::int32_t score, const WireName& name) {
  const std::uint32_t rank = FirstAtMost(score);
  const std::uint32_t node = NewNode(RankingEntry{score, name});  // the only step that may throw
  auto [front, back] = Split(root_, rank);
  root_ = Merge(Merge(front, node), back);
  return rank;
}

void RankingTable::Append(const RankingEntry& entry) { root_ = Merge(root_, NewNode(entry)); }

const RankingEntry& RankingTable::EntryFromTop(std::uint32_t index) const {
  std::uint32_t t = root_;
  for (;;) {
    const Node& n = NodeAt(t);
    const std::uint32_t left_size = NodeAt(n.left).size;
    if (index < left_size) {
      t = n.left;
    } else if (index == left_size) {
      return n.entry;
    } else {
      index -= left_size + 1;
      t = n.right;
    }
  }
}

RankingStore::RankingStore() : tables_(std::make_unique<RankingTables>()) {
  // Seeded per run, so nobody can pick insert positions that line up with the priorities.
  std::random_device device;
  for (auto& t : *tables_) t = RankingTable(device());
}

}  // namespace rankhall
