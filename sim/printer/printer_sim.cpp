// printer_sim: the USB printer stand-in, serving its request and reply
// frames on a named pipe until it is ended.
//
//   printer_sim --pipe NAME [--model full|basic] [--set REGISTER=VALUE]...
//               [--latency MS] [--chunk BYTES [--gap MS | --cut]] [--restart-delay MS]
//               [--stale HEX] [--mute] [--fail-read REGISTER]... [--read-only REGISTER]... [--log FILE]
//
// --set spells the value for the register's kind: a decimal integer, the
// text, or dotted bytes (192.0.2.7). --chunk sends every reply in pieces of
// that many bytes, --gap MS apart; with --cut only the first piece is ever
// sent. --stale leaves bytes waiting for the next exchange, e.g.
// "20 04 00 63 00 00 00". --fail-read refuses every read of that register,
// as a printer does that cannot give it out. --log appends one line per
// frame received, passwords by their length only.
// --read-only refuses writes to that register, as a printer does whose
// firmware keeps it fixed.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>

#include "common/win/unicode.h"
#include "sim/printer/core/printer_device.h"
#include "sim/printer/win/pipe_server_win.h"

namespace {

using pravik::sim::PrinterDevice;

int Usage(const wchar_t* problem) {
  fwprintf(stderr, L"printer_sim: %ls\n", problem);
  return 2;
}

// "20 04 00": hex pairs separated by blanks; false when that is not what it is.
bool HexBytes(const std::wstring& text, std::string& bytes) {
  for (size_t i = 0; i < text.size(); i += 3) {
    if (i + 2 > text.size() || !iswxdigit(text[i]) || !iswxdigit(text[i + 1])) return false;
    bytes.push_back(static_cast<char>(wcstoul(text.substr(i, 2).c_str(), nullptr, 16)));
  }
  return !bytes.empty();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring pipe, logFile;
  pravik::sim::RegisterTable table = pravik::sim::FullModel();
  pravik::sim::PrinterBehaviour behaviour;
  std::string stale;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    const bool hasValue = i + 1 < argc;
    const std::wstring value = hasValue ? argv[i + 1] : L"";
    if (arg == L"--mute") {
      behaviour.mute = true;
      continue;
    }
    if (arg == L"--cut") {
      behaviour.firstPartOnly = true;
      continue;
    }
    if (!hasValue) return Usage((L"missing value for " + arg).c_str());
    ++i;
    if (arg == L"--pipe") {
      pipe = L"\\\\.\\pipe\\" + value;
    } else if (arg == L"--model") {
      if (value != L"full" && value != L"basic") return Usage(L"--model is full or basic");
      table = value == L"full" ? pravik::sim::FullModel() : pravik::sim::BasicModel();
    } else if (arg == L"--set") {
      if (!pravik::sim::ApplySetting(table, pravik::win::WideToAnsi(value))) {
        return Usage((L"cannot set " + value).c_str());
      }
    } else if (arg == L"--latency") {
      behaviour.latencyMs = static_cast<uint32_t>(_wtoi(value.c_str()));
    } else if (arg == L"--chunk") {
      behaviour.partSize = static_cast<size_t>(_wtoi(value.c_str()));
    } else if (arg == L"--gap") {
      behaviour.partGapMs = static_cast<uint32_t>(_wtoi(value.c_str()));
    } else if (arg == L"--restart-delay") {
      behaviour.restartDelayMs = static_cast<uint32_t>(_wtoi(value.c_str()));
    } else if (arg == L"--stale") {
      if (!HexBytes(value, stale)) return Usage(L"--stale takes hex pairs such as \"20 04 00\"");
    } else if (arg == L"--fail-read") {
      behaviour.failingReads.insert(pravik::win::WideToAnsi(value));
    } else if (arg == L"--read-only") {
      auto it = table.find(pravik::win::WideToAnsi(value));
      if (it == table.end()) return Usage((L"no register " + value).c_str());
      it->second.writable = false;
    } else if (arg == L"--log") {
      logFile = value;
    } else {
      return Usage((L"unknown argument " + arg).c_str());
    }
  }
  if (pipe.empty()) return Usage(L"--pipe NAME is required");

  PrinterDevice device(table);
  device.behaviour = behaviour;
  if (!stale.empty()) device.QueueStale(stale, 0);
  pravik::sim::win::PipePrinterServer server(device, pipe);
  FILE* log = logFile.empty() ? nullptr : _wfopen(logFile.c_str(), L"ab");
  if (log) {
    server.onFrame = [log](const pravik::sim::ReceivedFrame& frame) {
      fprintf(log, "%s\n", pravik::sim::DescribeFrame(frame).c_str());
      fflush(log);
    };
  }
  const bool served = server.Serve();
  if (log) fclose(log);
  return served ? 0 : 1;
}
