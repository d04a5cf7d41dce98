// platform::Run: the backend is chosen once, at start, from the environment.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/system_impl.h"
#include "headless/headless.h"

namespace platform {

int Run(const ProgramInfo& info, const std::function<int(System&)>& entry) {
  const char* which = std::getenv("ARCADE_BACKEND");
  // An unset variable gives a null pointer, which a string_view must not be built from; it becomes
  // the empty name, which picks SDL.
  const std::string_view backendName = which ? which : "";
  std::string error;
  std::unique_ptr<core::Backend> backend;
  if (backendName == "headless") {
    backend = headless::MakeFromEnvironment(info.name, &error);
  } else if (backendName.empty() || backendName == "sdl") {
    backend = core::MakeSdlBackend(&error);
  } else {
    error = "unknown ARCADE_BACKEND \"" + std::string(backendName) + "\" (sdl or headless)";
  }
  // An unknown name and a backend that could not be made both end here, before any System exists,
  // so entry is not run.
  if (!backend) {
    std::fprintf(stderr, "%s: %s\n", info.name.c_str(), error.c_str());
    return 1;
  }
  auto system = core::MakeSystem(std::move(backend), info.name);
  const int code = entry(*system);
  // The system owns the backend, so this comes before it goes out of scope.
  core::BackendOf(*system).ProgramEnded(code);
  return code;
}

}  // namespace platform
