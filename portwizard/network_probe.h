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

// One IPv4 address of a network adapter and the length of its subnet's prefix.
struct AdapterNetwork {
  uint32_t address = 0;  // a.b.c.d as 0xaabbccdd
  int prefixLength = 0;
  bool operator==(const AdapterNetwork&) const = default;
};

class NetworkProbe {
 public:
  virtual ~NetworkProbe() = default;
  // This computer's IPv4 addresses as its host name resolves, in that order
  // (a.b.c.d as 0xaabbccdd); nothing when sockets or the name cannot be had.
  virtual std::optional<std::vector<uint32_t>> HostAddresses() = 0;
  // The IPv4 addresses of the adapters that are up, loopback left out, with
  // their real prefix lengths; nothing when the adapters cannot be read.
  virtual std::optional<std::vector<AdapterNetwork>> AdapterNetworks() = 0;
  // Sends the probe byte to port 3000 of a dotted address, with broadcasting
  // on, from the listener's socket, which is bound and starts listening the
  // first time. Throws std::runtime_error when the send fails.
  virtual void SendProbe(const std::string& destination) = 0;
  // Stops receiving replies; none reaches the window after it returns. The
  // window calls it before it is destroyed.
  virtual void StopListening() {}
};

// Waiting during an installation. On the window thread the wait keeps the
// window painted.
class InstallClock {
 public:
  virtual ~InstallClock() = default;
  virtual uint32_t TickCount() = 0;
  virtual void Sleep(uint32_t ms) = 0;
};

}  // namespace pravik::portwizard
