#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

// One iconv descriptor per call: conversions are rare (drawn names, typed characters) and this
// keeps the helpers free of shared state across threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of `in` as possible, appending to `out`; returns the bytes consumed. Stops at
  // the first byte iconv refuses (invalid or incomplete sequence, unrepresentable character).
  std::size_t Convert(std::string_view in, std::string& out) {
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buf[256];
    while (left > 0) {
      char* dst = buf;
      std::size_t room = sizeof buf;
      const std::size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<std::size_t>(dst - buf));
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state after a refusal
    return in.size() - left;
  }

 private:
  iconv_t cd_;
};

// The length of the UTF-8 sequence starting at `s[0]`, or 0 when it is not a valid start.
std::size_t Utf8SequenceLength(std::string_view s) {
  const unsigned char b = static_cast<unsigned char>(s[0]);
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  return n;
}

// A sequence cut off by the end of the input: a lead byte and only continuation bytes after it,
// fewer than it announces. It is one broken character; 0 when `s` is not such a tail.
std::size_t CutOffSequenceLength(std::string_view s) {
  const unsigned char b = static_cast<unsigned char>(s[0]);
  const std::size_t n = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || s.size() >= n) return 0;
  for (std::size_t i = 1; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  return s.size();
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932, std::string_view replacement) {
  std::string out;
  Converter conv("UTF-8", "CP932");
  if (!conv.ok()) {
    for (unsigned char c : cp932) out += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(replacement);
    return out;
  }
  while (!cp932.empty()) {
    const std::size_t used = conv.Convert(cp932, out);
    cp932.remove_prefix(used);
    if (cp932.empty()) break;
    // A refused byte: a lead byte with a bad or missing trail, or a byte CP932 does not define.
    // Replace it alone and go on with the next byte, so one broken byte costs one character.
    out += replacement;
    cp932.remove_prefix(1);
  }
  return out;
}

std::string Utf8ToCp932(std::string_view utf8, std::string_view replacement, bool* ok) {
  std::string out;
  if (ok) *ok = true;
  Converter conv("CP932", "UTF-8");
  while (!utf8.empty()) {
    std::size_t used = conv.ok() ? conv.Convert(utf8, out) : 0;
    if (!conv.ok()) {
      while (used < utf8.size() && static_cast<unsigned char>(utf8[used]) < 0x80) out += utf8[used++];
    }
    utf8.remove_prefix(used);
    if (utf8.empty()) break;
    if (ok) *ok = false;
    out += replacement;
    std::size_t n = Utf8SequenceLength(utf8);
    if (n == 0) n = CutOffSequenceLength(utf8);
    utf8.remove_prefix(n == 0 ? 1 : n);
  }
  return out;
}

}  // namespace platform
