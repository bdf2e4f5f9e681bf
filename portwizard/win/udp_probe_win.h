// The probe's socket with Winsock: one UDP socket, bound to an ephemeral
// port on every local IPv4 address at the first probe, broadcasting, with a
// thread of its own that receives the replies and hands each to the window
// thread, waiting until it has been handled.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/win/scoped.h"
#include "portwizard/network_probe.h"

namespace pravik::portwizard::win {

class UdpProbeWin final : public NetworkProbe {
 public:
  // Runs a piece of work on the window thread, later.
  using Post = std::function<void(std::function<void()>)>;
  // Handles one reply on the window thread.
  using ReplyHandler = std::function<void(const std::string& datagram)>;

  UdpProbeWin(Post post, ReplyHandler onReply);
  // Stops the listener: a reply still waiting for the window thread is dropped.
  ~UdpProbeWin() override;
  UdpProbeWin(const UdpProbeWin&) = delete;
  UdpProbeWin& operator=(const UdpProbeWin&) = delete;

  std::optional<std::vector<uint32_t>> HostAddresses() override;
  std::optional<std::vector<AdapterNetwork>> AdapterNetworks() override;
  void SendProbe(const std::string& destination) override;
  // Ends the listener thread; a reply still waiting for the window thread is
  // dropped, and none is posted afterwards.
  void StopListening() override;

  // The port the listener is bound to; 0 before the first probe.
  uint16_t LocalPort() const { return port_; }

 private:
  void Listen();
  void Deliver(std::string datagram);

  Post post_;
  ReplyHandler onReply_;
  // Started with the first probe, ended after the socket.
  std::optional<pravik::win::WinsockSession> winsock_;
  std::optional<pravik::win::ScopedSocket> socket_;
  uint16_t port_ = 0;
  std::thread listener_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable handled_;
};

}  // namespace pravik::portwizard::win
