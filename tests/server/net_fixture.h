// A fixture that runs the real rankhall in a fresh folder and checks, whenever a server is
// stopped, that its console shows no sanitizer report.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net_client.h"
#include "server_process.h"

namespace rankhall_test {

inline constexpr const char* kLoaded = "全データをロードしました。\n";
inline constexpr const char* kSaved = "全データをディスクに保存しました。\n";

class ServerTest : public ::testing::Test {
 protected:
  ServerProcess& Start(ServerProcess::Options options = {}) {
    Stop();
    server_.emplace(folder_.path(), options);
    EXPECT_TRUE(server_->WaitReady()) << server_->Output();
    return *server_;
  }
  // Ends the server (SIGKILL when it still runs) and checks its console.
  void Stop() {
    if (!server_) return;
    const std::string out = server_->Output();
    for (const char* report : {"AddressSanitizer", "ThreadSanitizer", "LeakSanitizer", "runtime error:"})
      EXPECT_EQ(out.find(report), std::string::npos) << out;
    server_.reset();
  }
  void TearDown() override { Stop(); }

  // The console after the load line.
  std::string Log() const {
    const std::string out = server_->Output();
    const std::size_t at = out.find(kLoaded);
    return at == std::string::npos ? out : out.substr(at + std::string(kLoaded).size());
  }

  TempFolder folder_;
  std::optional<ServerProcess> server_;
};

}  // namespace rankhall_test
