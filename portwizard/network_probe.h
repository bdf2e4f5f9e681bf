// The wizard's side of the network: the host's addresses and the probe's
// socket. Windows implements it with Winsock (portwizard/win/); tests use a
// recording fake. Replies reach the form through TForm1::IdUDPServer1UDPRead,
// on the window thread.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pravik::portwizard {

class NetworkProbe {
 public:
  virtual ~NetworkProbe() = default;
  // This computer's IPv4 addresses as its host name resolves, in that order
  // (a.b.c.d as 0xaabbccdd); nothing when sockets or the name cannot be had.
  virtual std::optional<std::vector<uint32_t>> HostAddresses() = 0;
  // Sends the probe byte to port 3000 of a dotted address, with broadcasting
  // on, from the listener's socket, which is bound and starts listening the
  // first time. Throws std::runtime_error when the send fails.
  virtual void SendProbe(const std::string& destination) = 0;
};

// Waiting on the window thread during an installation.
class InstallClock {
 public:
  virtual ~InstallClock() = default;
  virtual uint32_t TickCount() = 0;
  virtual void Sleep(uint32_t ms) = 0;
};

}  // namespace pravik::portwizard
