// Shift_JIS (the CP932 code page) to and from UTF-8.
//
// Text is UTF-8 in code; bytes that cross a file, the wire or an edit box are CP932. These
// helpers are the one place where the two meet. They never read past the buffer they are given
// and accept any bytes: an invalid or cut-off sequence (a lone lead byte at the end included)
// becomes one replacement character, the rest is still converted. Thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/cp932_cut.h"

namespace platform {

// CP932 bytes to UTF-8; each undecodable byte becomes `replacement` (default "?").
std::string Cp932ToUtf8(std::string_view cp932, std::string_view replacement = "?");

// UTF-8 to CP932 bytes; a character CP932 cannot hold, and each invalid UTF-8 byte, becomes
// `replacement` (default "?"). `ok`, if given, is set to false when anything was replaced.
std::string Utf8ToCp932(std::string_view utf8, std::string_view replacement = "?",
                        bool* ok = nullptr);

// The cut that keeps a two-byte character whole: IsCp932LeadByte, Cp932PrefixLength, CutCp932.
// They live below the layer, where the server finds them too.
using common::Cp932PrefixLength;
using common::CutCp932;
using common::IsCp932LeadByte;

}  // namespace platform
