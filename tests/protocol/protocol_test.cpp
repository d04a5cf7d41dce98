/*
 * Pins the ranking wire format byte by byte: big-endian integers, 20-byte names, record layouts,
 * and the reader that cuts a byte stream back into requests. The layout test checks offsets by
 * hand, so an encoder and a reader that shared the same mistake would still be caught. The reader
 * tests then use the encoders to build their input.
 */
#include "ranking/protocol.h"

#include <gtest/gtest.h>

#include <vector>

namespace p = ranking::protocol;

TEST(Int32, BigEndianRoundTrip) {
  struct Case { std::int32_t v; std::array<std::uint8_t, 4> bytes; };
  // 0x12345678 has four different bytes, so any wrong order shows; -1 and the two limits exercise
  // the sign bit.
  const Case cases[] = {
      {0, {0, 0, 0, 0}},
      {1, {0, 0, 0, 1}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {0x12345678, {0x12, 0x34, 0x56, 0x78}},
      {INT32_MIN, {0x80, 0, 0, 0}},
      {INT32_MAX, {0x7F, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    std::uint8_t b[4];
    p::PutInt32(b, c.v);
    EXPECT_EQ(std::vector<std::uint8_t>(b, b + 4), std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end())) << c.v;
    EXPECT_EQ(p::GetInt32(c.bytes.data()), c.v);
  }
}

TEST(WireName, ShortNameIsZeroFilledAndTwentyBytesHaveNoTerminator) {
  auto shortName = p::WireName::From("ABC");
  EXPECT_EQ(shortName.Text(), "ABC");
  for (std::size_t i = 3; i < p::kNameBytes; ++i) EXPECT_EQ(shortName.bytes[i], 0);

  // The literal is split after \xa2 because a hex escape takes every hex digit that follows and
  // would swallow "0123". The count is 4 + 16 = 20 bytes, a name that fills its field with no room
  // for a zero.
  const std::string twenty = "\x82\xa0\x82\xa2" "0123456789ABCDEF";  // 20 bytes, Shift_JIS first
  ASSERT_EQ(twenty.size(), 20u);
  EXPECT_EQ(p::WireName::From(twenty).Text(), twenty);
  EXPECT_EQ(p::WireName::From(twenty + "XYZ").Text(), twenty);  // longer names are cut to 20

  // A receiver ignores everything after the first zero byte.
  std::uint8_t wire[20] = {'A', 'B', 0, 'C', 'D'};
  auto n = p::WireName::FromWire(wire);
  EXPECT_EQ(n.Text(), "AB");
  // The 'C' that came in at index 3 must be gone: bytes after the first zero are cleared, not just
  // hidden from Text().
  EXPECT_EQ(n.bytes[3], 0);
}

TEST(Encode, RecordLayouts) {
  auto save = p::EncodeSaveRequest(12, p::WireName::From("AB"), -5);
  EXPECT_EQ(save[0], '(');
  EXPECT_EQ(save[1], 12);
  EXPECT_EQ(save[2], 'A');
  EXPECT_EQ(save[4], 0);
  // The value starts after command, game and name: 1 + 1 + 20 = 22.
  EXPECT_EQ(p::GetInt32(&save[22]), -5);

  auto read = p::EncodeReadRequest(p::kCmdReadBottom, 255, -1);
  EXPECT_EQ(read[0], '+');
  EXPECT_EQ(read[1], 255);
  EXPECT_EQ(p::GetInt32(&read[2]), -1);

  EXPECT_EQ(p::EncodeCountRequest(47), (std::array<std::uint8_t, 2>{'.', 47}));
  EXPECT_EQ(p::EncodeCloseRequest()[0], '<');
  auto saved = p::EncodeSaveReply(3);
  EXPECT_EQ(saved[0], ')');
  EXPECT_EQ(p::GetInt32(&saved[1]), 3);
  auto entry = p::EncodeEntryReply(p::WireName::From("X"), 300);
  EXPECT_EQ(entry[0], ',');
  EXPECT_EQ(entry[1], 'X');
  // An entry reply has no game byte, so its value sits at 1 + 20 = 21.
  EXPECT_EQ(p::GetInt32(&entry[21]), 300);
  EXPECT_EQ(p::EncodeBadIndexReply()[0], '-');
  EXPECT_EQ(p::EncodeCountReply(7)[0], '/');
}

// Feeds a stream in pieces of `chunk` bytes and collects the requests.
static std::vector<p::Request> ReadAll(const std::vector<std::uint8_t>& stream, std::size_t chunk, p::RequestReader& r) {
  std::vector<p::Request> out;
  for (std::size_t pos = 0; pos < stream.size();) {
    std::size_t len = std::min(chunk, stream.size() - pos);
    // Feed stops after at most one request and reports what it used, so a piece that holds several
    // requests is offered again from where it stopped. The loop ends only because Feed makes
    // progress on the bytes it is given.
    while (len > 0) {
      std::size_t used = 0;
      if (auto req = r.Feed(&stream[pos], len, used)) out.push_back(*req);
      pos += used;
      len -= used;
    }
  }
  return out;
}

TEST(RequestReader, SameRequestsWhateverTheSegmentsAndStrayBytes) {
  // Three stray bytes here and 0x80 after the save request make the four that Skipped() must
  // report.
  std::vector<std::uint8_t> stream = {'A', 0xFF, 0x00};
  auto append = [&](const auto& rec) { stream.insert(stream.end(), rec.begin(), rec.end()); };
  append(p::EncodeSaveRequest(12, p::WireName::From("NAME"), 500));
  stream.push_back(0x80);
  append(p::EncodeReadRequest(p::kCmdReadTop, 12, 9));
  append(p::EncodeCountRequest(12));
  append(p::EncodeCloseRequest());

  for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, stream.size()}) {
    p::RequestReader r;
    auto reqs = ReadAll(stream, chunk, r);
    ASSERT_EQ(reqs.size(), 4u) << "chunk " << chunk;
    EXPECT_EQ(reqs[0].cmd, p::kCmdSave);
    EXPECT_EQ(reqs[0].game, 12);
    EXPECT_EQ(reqs[0].name.Text(), "NAME");
    EXPECT_EQ(reqs[0].value, 500);
    EXPECT_EQ(reqs[1].cmd, p::kCmdReadTop);
    EXPECT_EQ(reqs[1].value, 9);
    EXPECT_EQ(reqs[2].cmd, p::kCmdCount);
    EXPECT_EQ(reqs[3].cmd, p::kCmdClose);
    EXPECT_EQ(r.Skipped(), 4u);
    EXPECT_EQ(r.Missing(), 0u);
  }
}

TEST(RequestReader, HalfRequestStaysPending) {
  p::RequestReader r;
  auto save = p::EncodeSaveRequest(1, p::WireName::From("Z"), 1);
  std::size_t used = 0;
  EXPECT_FALSE(r.Feed(save.data(), 10, used));
  EXPECT_EQ(used, 10u);
  // A save request is 1 + 1 + 20 + 4 = 26 bytes, so 16 are missing after the first 10.
  EXPECT_EQ(r.Missing(), 16u);
  auto req = r.Feed(save.data() + 10, 16, used);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->name.Text(), "Z");
}
