// The wizard's probe socket under Wine, inside a private network namespace
// (scripts/netns-run): a printer stand-in on loopback answers the probe, and
// the answer reaches the window thread through the listener.
#include <winsock2.h>
#include <windows.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "common/win/scoped.h"
#include "portwizard/discovery.h"
#include "portwizard/win/udp_probe_win.h"
#include "tests/support/win/window_thread.h"

namespace pravik::portwizard::win {
namespace {

using pravik::testing::WindowThread;

// A printer on loopback port 3000: answers every probe byte with `replies`.
class PrinterStandIn {
 public:
  explicit PrinterStandIn(std::vector<std::string> replies) : replies_(std::move(replies)) {
    socket_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(kProbePort);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bound_ = bind(socket_, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
    if (bound_) thread_ = std::thread([this] { Serve(); });
  }
  ~PrinterStandIn() {
    closesocket(socket_);
    if (thread_.joinable()) thread_.join();
  }
  bool bound() const { return bound_; }
  // What the last probe held and the port it came from.
  std::string probe;
  uint16_t probePort = 0;

 private:
  void Serve() {
    char byte[16];
    sockaddr_in from{};
    int length = sizeof from;
    const int n = recvfrom(socket_, byte, sizeof byte, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n <= 0) return;
    probe.assign(byte, static_cast<size_t>(n));
    probePort = ntohs(from.sin_port);
    for (const std::string& reply : replies_) {
      sendto(socket_, reply.data(), static_cast<int>(reply.size()), 0, reinterpret_cast<const sockaddr*>(&from),
             length);
    }
  }

  std::vector<std::string> replies_;
  pravik::win::WinsockSession winsock_;  // ends after the socket is closed and the thread joined
  SOCKET socket_ = INVALID_SOCKET;
  bool bound_ = false;
  std::thread thread_;
};

TEST(ProbeSocket, AnswersReachTheWindowThreadWhole) {
  const std::string big = "IP:127.0.0.1;DEVICENAME:LX20;" + std::string(9000, 'x');
  PrinterStandIn printer({"IP:127.0.0.1;DEVICENAME:LX20;", std::string("IP:1.2.3.4\0DEVICENAME:X", 24), big});
  ASSERT_TRUE(printer.bound());
  WindowThread window;
  std::vector<std::string> received;
  const std::thread::id windowThread = std::this_thread::get_id();
  bool onWindowThread = true;
  UdpProbeWin probe(window.Poster(), [&](const std::string& datagram) {
    onWindowThread = onWindowThread && std::this_thread::get_id() == windowThread;
    received.push_back(datagram);
  });
  EXPECT_EQ(probe.LocalPort(), 0);
  probe.SendProbe("127.0.0.1");
  ASSERT_TRUE(window.PumpUntil([&] { return received.size() == 3; })) << received.size();
  EXPECT_TRUE(onWindowThread);
  EXPECT_EQ(printer.probe, "0");
  EXPECT_NE(probe.LocalPort(), 0);
  EXPECT_EQ(printer.probePort, probe.LocalPort());
  EXPECT_EQ(received[0], "IP:127.0.0.1;DEVICENAME:LX20;");
  EXPECT_EQ(received[1].size(), 24u);  // the zero byte is the reader's business
  EXPECT_EQ(received[2], big.substr(0, kReplyLimit + 1).substr(0, received[2].size()));
  EXPECT_GE(received[2].size(), kReplyLimit);
  EXPECT_EQ(ParseReply(received[0]), (PrinterReply{"127.0.0.1", "LX20"}));
}

TEST(ProbeSocket, EndsWhileAnAnswerWaitsForTheWindowThread) {
  PrinterStandIn printer({"IP:127.0.0.1;DEVICENAME:LX20;"});
  ASSERT_TRUE(printer.bound());
  WindowThread window;  // never pumped
  bool handled = false;
  {
    UdpProbeWin probe(window.Poster(), [&](const std::string&) { handled = true; });
    probe.SendProbe("127.0.0.1");
    Sleep(200);  // the answer is on its way or waiting; either way the probe must end
  }
  window.PumpUntil([] { return true; });
  EXPECT_FALSE(handled);
}

TEST(ProbeSocket, RefusesWhatIsNotAnAddress) {
  WindowThread window;
  UdpProbeWin probe(window.Poster(), [](const std::string&) {});
  EXPECT_THROW(probe.SendProbe("not an address"), std::runtime_error);
}

}  // namespace
}  // namespace pravik::portwizard::win
