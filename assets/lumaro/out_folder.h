// The one argument of Lumaro's generators: --out DIR, the folder they write into (made when
// missing). Empty, after a usage line on stderr, when it is not given.
#pragma once

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace lumaro::assets {

inline std::filesystem::path OutFolder(int argc, char** argv, const char* program) {
  std::filesystem::path out;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  if (out.empty()) {
    std::fprintf(stderr, "usage: %s --out DIR\n", program);
    return out;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  return out;
}

}  // namespace lumaro::assets
