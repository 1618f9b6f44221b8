#pragma once
// Shared by the network module's tests: the module made through the facade and ticked by a
// bound host, and a frame loop that runs until a condition holds. The transports work on real
// sockets, so the loop's bound is a deadline that only a failure reaches.
#include <chrono>
#include <thread>

#include "engine/core/loop/engine.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/Network/NetworkManager.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {

class NetworkTest : public CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    BindHost();
    network = FCorvid::Network();
    log.Clear();
  }

  // Frames until `done`; whether it got done before the deadline.
  template <class Done>
  static bool StepUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      alder::Engine::Instance().Step(0.016f);
      if (done()) return true;
      std::this_thread::yield();
    }
    return done();
  }

  Core::NetworkManager* network = nullptr;
};

}  // namespace CorvidFramework::test
