// probe_sim.exe: network printers on UDP port 3000 as the install wizard's
// probe finds them. Every datagram that starts with the probe byte gets one
// reply per printer (and the awkward replies with --awkward), sent back to
// the port it came from. Runs until it is ended; only ever inside a private
// network namespace.
//   probe_sim [--printer ADDRESS=NAME]... [--printers N] [--awkward]
//             [--port P] [--answered FILE]
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/win/scoped.h"
#include "sim/printer/core/probe_answers.h"

int main(int argc, char** argv) {
  using namespace pravik::sim;
  std::string error;
  const std::optional<ProbeSimOptions> options =
      ParseProbeSimArguments(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "probe_sim: %s\n", error.c_str());
    return 2;
  }
  const std::vector<std::string> replies = ProbeReplies(*options);

  const pravik::win::WinsockSession winsock;
  if (!winsock) return 1;
  const pravik::win::ScopedSocket s(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(options->port);
  at.sin_addr.s_addr = htonl(INADDR_ANY);
  // Broadcasts reach a socket bound to any address on the port.
  if (!s || bind(s.get(), reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
    std::fprintf(stderr, "probe_sim: cannot bind UDP port %u (%d)\n", options->port, WSAGetLastError());
    return 1;
  }
  unsigned answered = 0;
  for (;;) {
    char probe[64];
    sockaddr_in from{};
    int length = sizeof from;
    const int n = recvfrom(s.get(), probe, sizeof probe, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n == SOCKET_ERROR) {
      if (WSAGetLastError() == WSAEMSGSIZE) continue;
      break;
    }
    if (n < 1 || probe[0] != 0x30) continue;
    for (const std::string& reply : replies) {
      sendto(s.get(), reply.data(), static_cast<int>(reply.size()), 0, reinterpret_cast<const sockaddr*>(&from),
             length);
    }
    if (!options->answeredFile.empty()) {
      if (FILE* f = std::fopen(options->answeredFile.c_str(), "w")) {
        std::fprintf(f, "%u\n", ++answered);
        std::fclose(f);
      }
    }
  }
  return 0;
}
