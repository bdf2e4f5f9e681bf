// connect_check PORT: tries a TCP connection to 127.0.0.1:PORT and exits with
// 0 when it is refused, 1 when it connects, 2 when sockets do not work. A
// network namespace is proven private when a listener outside it cannot be
// reached from inside: Wine makes its sockets in its server, so this checks
// that the server itself runs inside.
#include <winsock2.h>
#include <windows.h>

#include <cstdlib>

#include "common/win/scoped.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const pravik::win::WinsockSession winsock;
  if (!winsock) return 2;
  const pravik::win::ScopedSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!s) return 2;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<u_short>(std::atoi(argv[1])));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = connect(s.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
  return connected ? 1 : 0;
}
