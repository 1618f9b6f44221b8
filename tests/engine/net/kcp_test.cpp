// The KCP core alone: two instances wired through an in-memory link the test controls.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/net/kcp.hpp"
#include "engine/net/kcp_segment.hpp"
#include "engine/net/net_clock.hpp"

namespace alder::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<KcpSegmentHeader> Headers(const Bytes& datagram) {
  std::vector<KcpSegmentHeader> out;
  for (std::size_t at = 0; at + kKcpHeaderSize <= datagram.size();) {
    KcpSegmentHeader h;
    DecodeKcpHeader(std::span(datagram).subspan(at), h);
    out.push_back(h);
    at += kKcpHeaderSize + h.len;
  }
  return out;
}

struct Link {
  explicit Link(std::uint32_t start = 0) : now(start) {
    for (int side = 0; side < 2; ++side) {
      kcp[side] = std::make_unique<Kcp>(7, [this, side](std::span<const std::uint8_t> d) {
        wire[side].emplace_back(d.begin(), d.end());
      });
      kcp[side]->SetNoDelay(true, 1, 0, false);
      kcp[side]->SetWindowSize(32000, 128000);
      kcp[side]->SetMtu(1195);
      kcp[side]->SetDeadLink(40);
    }
  }
  // One millisecond: both update, then each side's datagrams reach the other unless `lose`.
  void Step(bool lose = false) {
    ++now;
    for (auto& k : kcp) k->Update(now);
    for (int side = 0; side < 2; ++side) {
      for (Bytes& d : wire[side]) {
        sent[side].push_back(d);
        if (!lose) kcp[1 - side]->Input(d);
      }
      wire[side].clear();
    }
  }
  std::uint32_t now;
  std::unique_ptr<Kcp> kcp[2];
  std::vector<Bytes> wire[2], sent[2];
};

TEST(KcpTest, SegmentHeaderIsTwentyFourLittleEndianBytes) {
  KcpSegmentHeader h{0x04030201, 81, 2, 0x0605, 0x0a090807, 0x0e0d0c0b, 0x1211100f, 0x16151413};
  std::uint8_t out[24];
  EncodeKcpHeader(h, out);
  EXPECT_EQ(Bytes(out, out + 24), (Bytes{1,  2,  3,  4,  81, 2,  5,  6,  7,  8,  9,  10,
                                         11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}));
  KcpSegmentHeader back;
  ASSERT_TRUE(DecodeKcpHeader(out, back));
  EXPECT_EQ(back.sn, h.sn);
  EXPECT_EQ(back.len, h.len);
  EXPECT_FALSE(DecodeKcpHeader(std::span(out, 23), back));
}

// 128000 free segments do not fit 16 bits: the window says 65535, not 128000 mod 65536.
TEST(KcpTest, AdvertisedWindowSaturatesAtSixteenBits) {
  Link link;
  ASSERT_EQ(link.kcp[0]->Send(Bytes(10, 1)), Kcp::kOk);
  link.Step();
  ASSERT_FALSE(link.sent[0].empty());
  EXPECT_EQ(Headers(link.sent[0][0])[0].wnd, 65535);
  EXPECT_EQ(Headers(link.sent[0][0])[0].cmd, 81);
}

// A message of n fragments is packed into as few datagrams as the MTU allows, and the clock
// may wrap in the middle of the transfer.
TEST(KcpTest, FragmentsArePackedToTheMtuAndSurviveTheClockWrap) {
  Link link(0xfffffffeu);
  const std::size_t mss = link.kcp[0]->mss();
  Bytes message(127 * mss + 5);
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 31);
  ASSERT_EQ(link.kcp[0]->Send(message), Kcp::kOk);
  ASSERT_EQ(link.kcp[0]->Send(Bytes{42}), Kcp::kOk);
  // Two one-byte messages share a datagram with their headers.
  ASSERT_EQ(link.kcp[0]->Send(Bytes{43}), Kcp::kOk);
  Bytes out(message.size());
  for (int i = 0; i < 500 && link.kcp[1]->PeekSize() < 0; ++i) link.Step();
  EXPECT_EQ(link.kcp[1]->Receive(out), static_cast<int>(message.size()));
  EXPECT_EQ(out, message);
  for (int i = 0; i < 5; ++i) link.Step();
  std::uint8_t one[1];
  EXPECT_EQ(link.kcp[1]->Receive(one), 1);
  EXPECT_EQ(one[0], 42);
  EXPECT_EQ(link.kcp[1]->Receive(one), 1);
  EXPECT_EQ(one[0], 43);
  for (const Bytes& d : link.sent[0]) EXPECT_LE(d.size(), 1195u);
  // 128 full segments + 2 small ones (+ headers) need 130 datagrams at most and 129 at least.
  std::size_t pushes = 0;
  for (const Bytes& d : link.sent[0])
    for (auto& h : Headers(d)) pushes += h.cmd == 81;
  EXPECT_EQ(pushes, 130u);
  EXPECT_LE(link.sent[0].size(), 130u);
  EXPECT_LT(link.now, 0x100u);  // the clock wrapped
  EXPECT_EQ(link.kcp[0]->Send(Bytes(255 * mss + 1)), Kcp::kTooLarge);
}

TEST(KcpTest, TotalLossMakesTheLinkDeadAfterFortyTransmissions) {
  Link link;
  ASSERT_EQ(link.kcp[0]->Send(Bytes(10, 1)), Kcp::kOk);
  std::vector<std::uint32_t> times;
  while (!link.kcp[0]->dead() && link.now < 10'000'000) {
    std::size_t before = link.sent[0].size();
    link.Step(true);
    if (link.sent[0].size() > before) times.push_back(link.now);
  }
  ASSERT_TRUE(link.kcp[0]->dead());
  EXPECT_EQ(times.size(), 40u);
  // No-delay back-off: each wait is 1.5x the one before, from the 200 ms default RTO.
  EXPECT_EQ(times[1] - times[0], 200u);
  EXPECT_EQ(times[2] - times[1], 300u);
  EXPECT_EQ(times[3] - times[2], 450u);
}

TEST(KcpTest, NormalModeDoublesTheWait) {
  Link link;
  link.kcp[0]->SetNoDelay(false, 1, 0, true);
  ASSERT_EQ(link.kcp[0]->Send(Bytes(10, 1)), Kcp::kOk);
  std::vector<std::uint32_t> times;
  while (times.size() < 4) {
    std::size_t before = link.sent[0].size();
    link.Step(true);
    if (link.sent[0].size() > before) times.push_back(link.now);
  }
  // 200 ms + RTO/8 before the first resend, then doubling.
  EXPECT_EQ(times[1] - times[0], 225u);
  EXPECT_EQ(times[2] - times[1], 400u);
  EXPECT_EQ(times[3] - times[2], 800u);
}

// A receiver whose application stops reading fills its window; the sender stops, asks after
// the probe wait, and resumes once the reader empties its queue.
TEST(KcpTest, AStalledReaderIsProbedAndResumes) {
  Link link;
  link.kcp[1]->SetWindowSize(32000, 256);
  const int count = 600;
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(link.kcp[0]->Send(Bytes(100, static_cast<std::uint8_t>(i))), 0);
  for (int i = 0; i < 500; ++i) link.Step();
  EXPECT_EQ(link.kcp[1]->ReceiveQueueCount(), 256u);
  EXPECT_EQ(link.kcp[0]->remoteWindow(), 0u);
  auto asks = [&] {
    int n = 0;
    for (const Bytes& d : link.sent[0])
      for (auto& h : Headers(d)) n += h.cmd == 83;
    return n;
  };
  for (int i = 0; i < 7000; ++i) link.Step();
  EXPECT_GE(asks(), 1);
  std::vector<int> got;
  Bytes out(100);
  for (int i = 0; i < 20000 && static_cast<int>(got.size()) < count; ++i) {
    while (link.kcp[1]->Receive(out) == 100) got.push_back(out[0]);
    link.Step();
  }
  ASSERT_EQ(static_cast<int>(got.size()), count);
  for (int i = 0; i < count; ++i) EXPECT_EQ(got[i], static_cast<std::uint8_t>(i));
}

TEST(KcpTest, InputRefusesForeignAndBrokenSegments) {
  Kcp kcp(7, nullptr);
  std::uint8_t d[30] = {};
  KcpSegmentHeader h{8, 81, 0, 10, 0, 0, 0, 6};
  EncodeKcpHeader(h, d);
  EXPECT_EQ(kcp.Input(d), Kcp::kWrongConv);
  h.conv = 7;
  h.len = 7;  // one past the end
  EncodeKcpHeader(h, d);
  EXPECT_EQ(kcp.Input(d), Kcp::kMalformed);
  h.len = 6;
  h.cmd = 80;
  EncodeKcpHeader(h, d);
  EXPECT_EQ(kcp.Input(d), Kcp::kMalformed);
  EXPECT_EQ(kcp.Input(std::span(d, 10)), Kcp::kMalformed);
  h.cmd = 81;
  EncodeKcpHeader(h, d);
  EXPECT_EQ(kcp.Input(d), Kcp::kOk);
  EXPECT_EQ(kcp.PeekSize(), 6);
}

TEST(KcpTest, TimeDiffIsWrapSafe) {
  EXPECT_EQ(TimeDiff(5, 0xfffffffbu), 10);
  EXPECT_EQ(TimeDiff(0xfffffffbu, 5), -10);
}

}  // namespace
}  // namespace alder::net
