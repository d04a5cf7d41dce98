// librankbridge.so as an outside program uses it: loaded with dlopen, called through dlsym.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "rankbridge.h"
#include "support.h"

namespace {

namespace p = ranking::protocol;
using namespace client_test;

// The library loaded for one test and unloaded at its end, so each test starts with the state
// of a fresh load.
class Bridge {
 public:
  Bridge() : handle_(::dlopen(RANKBRIDGE_PATH, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) return;
    CallFunc = reinterpret_cast<decltype(&::CallFunc)>(::dlsym(handle_, "CallFunc"));
    LoadName = reinterpret_cast<decltype(&::LoadName)>(::dlsym(handle_, "LoadName"));
    LoadScore = reinterpret_cast<decltype(&::LoadScore)>(::dlsym(handle_, "LoadScore"));
    GetSize = reinterpret_cast<decltype(&::GetSize)>(::dlsym(handle_, "GetSize"));
  }
  ~Bridge() { Unload(); }
  bool Loaded() const { return handle_ && CallFunc && LoadName && LoadScore && GetSize; }
  void* Symbol(const char* name) const { return ::dlsym(handle_, name); }
  void Unload() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
  }

  decltype(&::CallFunc) CallFunc = nullptr;
  decltype(&::LoadName) LoadName = nullptr;
  decltype(&::LoadScore) LoadScore = nullptr;
  decltype(&::GetSize) GetSize = nullptr;

 private:
  void* handle_;
};

class RankbridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bridge_.Loaded()) << ::dlerror(); }
  void TearDown() override {
    if (bridge_.Loaded()) bridge_.CallFunc(RANKBRIDGE_DISCONNECT, 0, 0);
  }
  int32_t Save(int32_t score, const char* name) { return bridge_.CallFunc(RANKBRIDGE_SAVE, score, reinterpret_cast<intptr_t>(name)); }

  WorkDir dir_;  // made before the library is loaded: the library finds "ServerIP.txt" here
  Bridge bridge_;
};

TEST_F(RankbridgeTest, ExportsTheFourFunctionsAndNothingOfTheClient) {
  for (const char* hidden : {"_ZN7ranking6client13ConnectServerEhi", "_ZN7ranking6client11ClientStateEv",
                             "_ZN7ranking6client16DisconnectServerEv", "_ZN7ranking8protocol8PutInt32EPhi"}) {
    EXPECT_EQ(bridge_.Symbol(hidden), nullptr) << hidden;
  }
}

TEST_F(RankbridgeTest, WithoutAConnectionEveryCallGivesItsFailureValue) {
  EXPECT_EQ(bridge_.CallFunc(7, 0, 0), 0);
  EXPECT_EQ(bridge_.CallFunc(0, 0, 0), 0);
  EXPECT_EQ(bridge_.CallFunc(RANKBRIDGE_DISCONNECT, 0, 0), 1);
  EXPECT_EQ(Save(500, "NOBODY"), -1);
  EXPECT_STREQ(bridge_.LoadName(0), "FAILED");
  EXPECT_EQ(bridge_.LoadScore(0), -1);
  EXPECT_EQ(bridge_.GetSize(), -1);
}

TEST_F(RankbridgeTest, LoadingOpensNothingAndWritesNoFile) {
  FakeServer everywhere("0.0.0.0", [](Peer& peer) { peer.ReadToEnd(); });
  ASSERT_TRUE(everywhere.Listening());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(everywhere.Accepted(), 0);
  EXPECT_EQ(dir_.ReadAddressFile(), std::nullopt);
}

TEST_F(RankbridgeTest, NoServerReachableConnectReturnsZeroAndCreatesTheAddressFile) {
  EXPECT_EQ(bridge_.CallFunc(RANKBRIDGE_CONNECT, 0, 0), 0);
  EXPECT_EQ(dir_.ReadAddressFile(), std::optional<std::string>("127.0.0.1"));
  EXPECT_EQ(bridge_.GetSize(), -1);
}

// The clean form: unloading the library with a connection open sends the close request and
// closes the socket, so the server's session ends instead of waiting on a leaked descriptor.
TEST_F(RankbridgeTest, UnloadingClosesAnOpenConnection) {
  FakeServer server("127.0.0.2", [](Peer& peer) { peer.ReadToEnd(); });
  dir_.WriteAddressFile("127.0.0.2");
  ASSERT_EQ(bridge_.CallFunc(RANKBRIDGE_CONNECT, 0, 0), 1);
  bridge_.Unload();
  ASSERT_TRUE(server.WaitHandled(1));
  EXPECT_EQ(server.Received(), Bytes{p::kCmdClose});
}

// Unloading while a connection's worker thread is alive: an idle one after a good reply, and one
// that a time-out has only just left behind. The library must join both before its code is
// unmapped: the process goes on, no thread of the library is left, and the server sees the close.
TEST_F(RankbridgeTest, UnloadingJoinsTheWorkerThreadsStillAlive) {
  bridge_.Unload();  // each case loads the library afresh
  // Answers the first request, a count, and then nothing more.
  FakeServer server("127.0.0.2", [](Peer& peer) {
    if (peer.ReadRequest()) WriteAll(peer.Fd(), AsBytes(p::EncodeCountReply(4)));
    peer.ReadToEnd();
  });
  ASSERT_TRUE(server.Listening());
  dir_.WriteAddressFile("127.0.0.2");
  const int base = ThreadCount();
  const Bytes count = AsBytes(p::EncodeCountRequest(p::kGameIdRankbridge));
  const Bytes save = AsBytes(p::EncodeSaveRequest(p::kGameIdRankbridge, p::WireName::From("LATE"), 1));
  for (bool timedOut : {false, true}) {
    SCOPED_TRACE(timedOut ? "worker left behind by a time-out" : "idle worker");
    const int handled = server.Accepted();
    Bytes expected = server.Received();
    {
      Bridge bridge;
      ASSERT_TRUE(bridge.Loaded()) << ::dlerror();
      ASSERT_EQ(bridge.CallFunc(RANKBRIDGE_CONNECT, 0, 0), 1);
      EXPECT_EQ(bridge.GetSize(), 4);
      expected.insert(expected.end(), count.begin(), count.end());
      if (timedOut) {
        EXPECT_EQ(bridge.CallFunc(RANKBRIDGE_SAVE, 1, reinterpret_cast<intptr_t>("LATE")), -1);
        expected.insert(expected.end(), save.begin(), save.end());
      }
    }  // unloaded here, the connection still open or its worker just retired
    expected.push_back(p::kCmdClose);
    ASSERT_TRUE(server.WaitHandled(handled + 1));
    EXPECT_EQ(server.Received(), expected);
    EXPECT_TRUE(ThreadsReturnTo(base)) << ThreadCount() << " threads, " << base << " before";
  }
}

// A save whose reply never comes: -1 after the time-out, then every call fails at once until
// the next connect.
TEST_F(RankbridgeTest, SilentServerFailsTheSaveThenEverythingUntilTheNextConnect) {
  FakeServer server("127.0.0.2", [](Peer& peer) { peer.ReadToEnd(); });
  dir_.WriteAddressFile("127.0.0.2");
  ASSERT_EQ(bridge_.CallFunc(RANKBRIDGE_CONNECT, 0, 0), 1);
  const auto start = Clock::now();
  EXPECT_EQ(Save(1, "X"), -1);
  EXPECT_GE(SecondsSince(start), 2.9);
  EXPECT_EQ(bridge_.GetSize(), -1);
  EXPECT_STREQ(bridge_.LoadName(0), "FAILED");
  EXPECT_LT(SecondsSince(start), 10.0);
  EXPECT_EQ(bridge_.CallFunc(RANKBRIDGE_CONNECT, 0, 0), 1);
}

class RankbridgeRankhallTest : public RankbridgeTest {
 protected:
  void SetUp() override {
#ifndef RANKHALL_PATH
    GTEST_SKIP() << "rankhall is not part of this build";
#else
    RankbridgeTest::SetUp();
    server_ = std::make_unique<Rankhall>(RANKHALL_PATH);
    ASSERT_TRUE(server_->Ready()) << "rankhall did not start listening";
    ASSERT_EQ(bridge_.CallFunc(RANKBRIDGE_CONNECT, 0, 0), 1);
#endif
  }
  std::unique_ptr<Rankhall> server_;
};

TEST_F(RankbridgeRankhallTest, SaveIntoTheEmptyTableThenCountAndReadIt) {
  EXPECT_EQ(Save(500, "BRIDGE"), 0);
  EXPECT_EQ(bridge_.GetSize(), 1);
  EXPECT_EQ(bridge_.LoadScore(0), 500);
  EXPECT_STREQ(bridge_.LoadName(0), "BRIDGE");
  EXPECT_EQ(Save(900, "HIGHER"), 0);
  EXPECT_EQ(Save(100, "LOWER"), 2);
  EXPECT_EQ(bridge_.GetSize(), 3);
  EXPECT_STREQ(bridge_.LoadName(2), "LOWER");
}

TEST_F(RankbridgeRankhallTest, ConnectWhileConnectedReturnsZeroAndTheConnectionGoesOn) {
  EXPECT_EQ(bridge_.CallFunc(RANKBRIDGE_CONNECT, 0, 0), 0);
  EXPECT_EQ(bridge_.GetSize(), 0);
}

TEST_F(RankbridgeRankhallTest, UnknownCommandChangesNothing) {
  EXPECT_EQ(Save(30, "KEEP"), 0);
  EXPECT_EQ(bridge_.CallFunc(7, 0, 0), 0);
  EXPECT_EQ(bridge_.CallFunc(-1, 5, 5), 0);
  EXPECT_EQ(bridge_.GetSize(), 1);
  EXPECT_STREQ(bridge_.LoadName(0), "KEEP");
}

TEST_F(RankbridgeRankhallTest, BadIndexGivesFailedAndKeepsTheConnection) {
  EXPECT_EQ(Save(30, "ONLY"), 0);
  EXPECT_STREQ(bridge_.LoadName(-1), "FAILED");
  EXPECT_EQ(bridge_.LoadScore(-1), -1);
  EXPECT_STREQ(bridge_.LoadName(1), "FAILED");
  EXPECT_EQ(bridge_.GetSize(), 1);
  EXPECT_EQ(bridge_.LoadScore(0), 30);
}

// The name comes back at one address in the library; its content changes with each read.
TEST_F(RankbridgeRankhallTest, NameTextStaysAtOneAddress) {
  Save(2, "SECOND");
  Save(1, "FIRST");
  const char* first = bridge_.LoadName(0);
  EXPECT_STREQ(first, "SECOND");
  const char* second = bridge_.LoadName(1);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(second, "FIRST");
}

// Stored values equal to the failure values come back exactly like failures, and a null name
// address is refused without sending anything.
TEST_F(RankbridgeRankhallTest, FailureValuesAreAlsoOrdinaryValues) {
  EXPECT_EQ(Save(-1, "FAILED"), 0);
  EXPECT_EQ(bridge_.LoadScore(0), -1);
  EXPECT_STREQ(bridge_.LoadName(0), "FAILED");
  EXPECT_EQ(bridge_.CallFunc(RANKBRIDGE_SAVE, 5, 0), -1);
  EXPECT_EQ(bridge_.GetSize(), 1);
}

}  // namespace
