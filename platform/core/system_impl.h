// The core's System: the queue, timers, input state and the modal pump, on top of a Backend.
#pragma once

#include <memory>

#include "core/backend.h"
#include "platform/system.h"

namespace platform::core {

// Makes the System over `backend` (which it owns from now on). `programName` goes to logs.
std::unique_ptr<System> MakeSystem(std::unique_ptr<Backend> backend, std::string programName);

// The backend under a System made by MakeSystem (tests use it to reach the headless driver).
Backend& BackendOf(System& s);

}  // namespace platform::core
