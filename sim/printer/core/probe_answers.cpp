/*
 * Turns command-line arguments into options and the options into the list of replies one probe
 * receives. ParseProbeSimArguments fills the printer list in argument order, and ProbeReplies
 * formats each entry with ProbeReply before adding the awkward replies if asked. The functions
 * keep no state between calls and do no network or file work themselves.
 */
#include "sim/printer/core/probe_answers.h"

#include <charconv>

namespace pravik::sim {
namespace {

// The whole text must be digits: a sign, a space, trailing characters, an empty text or an
// overflow fails. `value` may already be overwritten when the limit check fails.
bool ReadNumber(const std::string& text, uint32_t limit, uint32_t& value) {
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && at == end && value <= limit;
}

}  // namespace

std::optional<ProbeSimOptions> ParseProbeSimArguments(const std::vector<std::string>& args, std::string& error) {
  ProbeSimOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The one flag without a value, so it is handled before the check that another argument
    // follows.
    if (arg == "--awkward") {
      options.awkward = true;
      continue;
    }
    if (i + 1 == args.size()) {
      error = "unknown or incomplete argument: " + arg;
      return std::nullopt;
    }
    const std::string& value = args[++i];
    uint32_t number = 0;
    if (arg == "--printer") {
      // Splits at the first equals sign, so the name may contain more of them.
      const size_t equals = value.find('=');
      if (equals == std::string::npos) {
        error = "--printer wants ADDRESS=NAME";
        return std::nullopt;
      }
      options.printers.push_back({value.substr(0, equals), value.substr(equals + 1)});
    } else if (arg == "--printers" && ReadNumber(value, 65535, number)) {
      for (uint32_t n = 0; n < number; ++n) {
        // The last number runs from 1 to 250: n = 249 gives the ending 0.250, and n = 250 gives
        // 1.1.
        options.printers.push_back(
            {"198.18." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1), "LX20"});
      }
    } else if (arg == "--port" && ReadNumber(value, 65535, number) && number != 0) {
      options.port = static_cast<uint16_t>(number);
    } else if (arg == "--answered") {
      options.answeredFile = value;
    } else {
      // Known options with a bad number, such as `--port 0`, fall through to here as well.
      error = "unknown argument or bad value: " + arg + " " + value;
      return std::nullopt;
    }
  }
  return options;
}

std::string ProbeReply(const ProbePrinter& printer) {
  return "IP:" + printer.address + ";DEVICENAME:" + printer.deviceName + ";";
}

std::vector<std::string> AwkwardReplies() {
  // The 33 counts the bytes on both sides of the embedded zero; without it the reply would stop at
  // "IP:" and its address. The long padding places the first field at offset 8095.
  return {
      "DEVICENAME:LX20;",
      "IP:198.51.100.7;",
      std::string(8095, 'x') + "IP:198.51.100.8;DEVICENAME:LX20;",
      std::string("IP:198.51.100.9\0;DEVICENAME:LX20;", 33),
      "IP:198.51.100.10;DEVICENAME:" + std::string(300, 'X') + ";",
      "IP:198.51.100.11;DEVICENAME:\xC0\xFF\xFE\x80;",
      "IP:;DEVICENAME:;",
      "",
  };
}

std::vector<std::string> ProbeReplies(const ProbeSimOptions& options) {
  std::vector<std::string> replies;
  for (const ProbePrinter& printer : options.printers) replies.push_back(ProbeReply(printer));
  if (options.awkward) {
    for (std::string& reply : AwkwardReplies()) replies.push_back(std::move(reply));
  }
  return replies;
}

}  // namespace pravik::sim
