/*
 * Sends one-byte UDP probes and passes the replies from a listener thread to the window thread,
 * one at a time. The first SendProbe starts Winsock, binds the socket and starts the thread; later
 * ones reuse them. Both threads share stopping_, mutex_ and handled_. Once set, stopping_ is never
 * cleared, so an object that was stopped receives no more replies. The two address queries use
 * none of this state and work before the first probe.
 */
#include "portwizard/win/udp_probe_win.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "portwizard/discovery.h"

namespace pravik::portwizard::win {
namespace {

// How often the listener looks whether it should stop.
constexpr long kStopPollMicroseconds = 100 * 1000;

std::runtime_error SocketError(const char* what) {
  return std::runtime_error(std::string("Socket Error # ") + std::to_string(WSAGetLastError()) + " (" + what + ")");
}

}  // namespace

UdpProbeWin::UdpProbeWin(Post post, ReplyHandler onReply) : post_(std::move(post)), onReply_(std::move(onReply)) {}

UdpProbeWin::~UdpProbeWin() {
  // The order matters: the listener uses the socket until it is joined, and closing the socket
  // still needs Winsock.
  StopListening();
  socket_.reset();
  winsock_.reset();
}

void UdpProbeWin::StopListening() {
  {
    // The flag is atomic, yet it is set under the mutex: otherwise Deliver could find it false,
    // miss the notification before it sleeps, and leave the join below waiting forever.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Wakes a Deliver whose posted work has not run. When this is called on the window thread, that
  // work cannot run during the join.
  handled_.notify_all();
  // Not joinable before the first probe or after an earlier stop, so repeated calls do no harm.
  if (listener_.joinable()) listener_.join();
}

std::optional<std::vector<uint32_t>> UdpProbeWin::HostAddresses() {
  // Winsock counts its start-ups, so ending this session leaves the one used for probing alone.
  const pravik::win::WinsockSession winsock(MAKEWORD(2, 0));
  if (!winsock) return std::nullopt;
  std::optional<std::vector<uint32_t>> addresses;
  char name[1024] = {};
  // The last byte stays zero, so the name is terminated even if it was cut.
  if (gethostname(name, sizeof name - 1) == 0) {
    if (const hostent* host = gethostbyname(name); host != nullptr && host->h_addrtype == AF_INET) {
      addresses.emplace();
      for (char** entry = host->h_addr_list; *entry != nullptr; ++entry) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(*entry);
        // The bytes come in network order: 1, 2, 3, 4 give 0x01020304. The casts keep a first byte
        // of 128 or more from overflowing a signed int.
        addresses->push_back((uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
                             bytes[3]);
      }
    }
  }
  return addresses;
}

std::optional<std::vector<AdapterNetwork>> UdpProbeWin::AdapterNetworks() {
  constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  // The list may grow between the two calls; a few tries are enough.
  for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    // A call that finds the buffer too small writes the needed size into size, which the next try
    // uses. The initial ERROR_BUFFER_OVERFLOW lets the first try run.
    buffer.resize(size);
    result =
        GetAdaptersAddresses(AF_INET, kFlags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  // No addresses is a valid answer, an empty list; nullopt is kept for a failed query.
  if (result == ERROR_NO_DATA) return std::vector<AdapterNetwork>{};
  if (result != NO_ERROR) return std::nullopt;
  std::vector<AdapterNetwork> networks;
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter; adapter = adapter->Next) {
    if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
    for (IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
      const sockaddr* address = unicast->Address.lpSockaddr;
      if (address == nullptr || address->sa_family != AF_INET) continue;
      const auto* in = reinterpret_cast<const sockaddr_in*>(address);
      // ntohl gives the same a.b.c.d order as HostAddresses, so the two results can be compared.
      networks.push_back({ntohl(in->sin_addr.s_addr), unicast->OnLinkPrefixLength});
    }
  }
  return networks;
}

void UdpProbeWin::SendProbe(const std::string& destination) {
  // A failed step empties its optional again, so the next probe retries it instead of using a
  // half-made socket.
  if (!socket_) {
    if (!winsock_) {
      winsock_.emplace(MAKEWORD(2, 0));
      if (!*winsock_) {
        winsock_.reset();
        throw std::runtime_error("Windows sockets cannot be started");
      }
    }
    socket_.emplace(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (!*socket_) {
      socket_.reset();
      throw SocketError("socket");
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = 0;
    if (bind(socket_->get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      // Built before the socket is closed, since closing may replace the error code that
      // SocketError reads.
      const std::runtime_error error = SocketError("bind");
      socket_.reset();
      throw error;
    }
    int length = sizeof local;
    // Port 0 let the system choose; this reads back its choice.
    getsockname(socket_->get(), reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(local.sin_port);
    // Every printer of a large network answers within moments of a probe,
    // while each reply waits for the window thread: room for a few hundred
    // replies, so that none is dropped before it is read. The system may give
    // less; the next probe then asks again.
    const int room = 1 << 20;
    setsockopt(socket_->get(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&room), sizeof room);
    // Started last, because Listen reads socket_ without a lock: it must be bound by now and stay
    // unchanged until the thread is joined.
    listener_ = std::thread([this] { Listen(); });
  }
  const BOOL on = TRUE;
  // Without this option, Winsock refuses a send to a broadcast address.
  setsockopt(socket_->get(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(kProbePort);
  // Takes only dotted addresses; a host name throws here and is not looked up.
  if (inet_pton(AF_INET, destination.c_str(), &to.sin_addr) != 1) {
    throw std::runtime_error("Not an IPv4 address: " + destination);
  }
  if (sendto(socket_->get(), &kProbeByte, 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) == SOCKET_ERROR) {
    throw SocketError("sendto");
  }
}

void UdpProbeWin::Listen() {
  std::vector<char> buffer(kReplyLimit + 1);
  while (!stopping_) {
    // select overwrites the set, so it is filled anew each round.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_->get(), &readable);
    // An idle listener notices stopping_ within about 100 ms.
    timeval wait{0, kStopPollMicroseconds};
    const int ready = select(0, &readable, nullptr, nullptr, &wait);
    if (ready == SOCKET_ERROR) return;
    if (ready == 0) continue;
    sockaddr_in from{};
    int fromLength = sizeof from;
    // On a UDP socket, an earlier probe that met a closed port can surface here as WSAECONNRESET;
    // the loop passes over it.
    const int n = recvfrom(socket_->get(), buffer.data(), static_cast<int>(buffer.size()), 0,
                           reinterpret_cast<sockaddr*>(&from), &fromLength);
    // A datagram larger than the buffer arrives cut (WSAEMSGSIZE): its
    // first bytes are all that is read anyway.
    if (n == SOCKET_ERROR && WSAGetLastError() != WSAEMSGSIZE) continue;
    // For a cut datagram n is SOCKET_ERROR, not a length, but the buffer is full: its whole size
    // is taken.
    Deliver(std::string(buffer.data(), n == SOCKET_ERROR ? buffer.size() : static_cast<size_t>(n)));
  }
}

void UdpProbeWin::Deliver(std::string datagram) {
  // Shared with the posted work, which may run after this wait gave up.
  auto done = std::make_shared<bool>(false);
  // The work owns its copy of the datagram, as this call may have returned by then. It still uses
  // this, so the object has to outlive it.
  post_([this, done, datagram = std::move(datagram)] {
    // Tested again when the work runs, so a reply posted before the stop is dropped.
    if (!stopping_) onReply_(datagram);
    {
      std::lock_guard lock(mutex_);
      *done = true;
    }
    handled_.notify_all();
  });
  std::unique_lock lock(mutex_);
  // Waiting releases the mutex, which the posted work needs to set done. Meanwhile further replies
  // queue in the socket's receive buffer.
  handled_.wait(lock, [&] { return *done || stopping_; });
}

}  // namespace pravik::portwizard::win
