// What the network printer stand-in answers to the wizard's probe: one reply
// per printer it plays, and on request the malformed replies a wizard must
// survive without listing anything.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pravik::sim {

struct ProbePrinter {
  std::string address;     // the "IP:" value
  std::string deviceName;  // the "DEVICENAME:" value
};

struct ProbeSimOptions {
  uint16_t port = 3000;
  std::vector<ProbePrinter> printers;
  bool awkward = false;
  std::string answeredFile;  // where the number of probes answered is written
};

// --printer ADDRESS=NAME (repeated), --printers N (N printers named LX20 at
// 198.18.x.y, the benchmarking range), --awkward, --port P, --answered FILE.
// Nothing, with the reason in `error`, for anything else.
std::optional<ProbeSimOptions> ParseProbeSimArguments(const std::vector<std::string>& args, std::string& error);

// "IP:<address>;DEVICENAME:<name>;"
std::string ProbeReply(const ProbePrinter& printer);

// Replies that list nothing: a field missing, the fields beyond the bytes a
// reader takes, cut off by a zero byte, a name that is too long or not ASCII,
// and empty ones.
std::vector<std::string> AwkwardReplies();

// Every reply for one probe: the printers' in order, then the awkward ones.
std::vector<std::string> ProbeReplies(const ProbeSimOptions& options);

}  // namespace pravik::sim
