// How fast the wizard lists many network printers: the printer stand-in
// answers each probe as 250 printers at once; the real probe socket hands
// every reply to a pumped "window thread" that reads it and lists it, as the
// window does. Each round starts with an empty list and probes once per
// tick (2,000 ms) until every printer is listed. Prints the time from the
// first probe to the last row, and fails when a round needs more than two
// ticks or more replies are handled than the stand-in sent. Runs only inside a private
// network namespace (scripts/netns-run).
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/win/process_runner_win.h"
#include "common/win/unicode.h"
#include "portwizard/discovery.h"
#include "portwizard/win/udp_probe_win.h"
#include "tests/support/win/child_process.h"
#include "tests/support/win/window_thread.h"

int main() {
  using namespace pravik::portwizard;
  using Clock = std::chrono::steady_clock;
  constexpr size_t kPrinters = 250;
  constexpr int kRounds = 15;
  constexpr auto kTick = std::chrono::milliseconds(2000);

  // The probe broadcasts: never on the machine's own network.
  const char* inNamespace = std::getenv("PRAVIK_IN_NETNS");
  if (!inNamespace || std::string(inNamespace) != "1") {
    std::fprintf(stderr, "discovery_bench: run me through scripts/netns-run\n");
    return 2;
  }
  const std::string folder = pravik::win::ProgramFolder();
  const std::string answeredFile = folder + "discovery_bench_answered.txt";
  DeleteFileA(answeredFile.c_str());
  const std::wstring exe = pravik::win::Widen(folder) + L"probe_sim.exe";
  const pravik::win::ScopedProcess sim =
      pravik::testing::StartChild(exe, L"probe_sim.exe --printers " + std::to_wstring(kPrinters) + L" --answered \"" +
                                           pravik::win::Widen(answeredFile) + L"\"");
  if (!sim) {
    std::fprintf(stderr, "cannot start probe_sim.exe\n");
    return 1;
  }
  Sleep(500);  // until the stand-in has bound its port

  const std::vector<std::string> models{"Pravik LX20", "Pravik LX30"};
  pravik::testing::WindowThread window;
  PrinterRows rows;
  size_t handled = 0;  // replies handled
  win::UdpProbeWin probe(window.Poster(), [&](const std::string& datagram) {
    ++handled;
    const std::optional<PrinterReply> reply = ParseReply(datagram);
    if (!reply) return;
    if (const std::optional<std::string> model = MatchModel(models, reply->deviceName)) {
      rows.AddNetworkPrinter(*model, reply->address);
    }
  });
  const std::optional<std::vector<uint32_t>> addresses = probe.HostAddresses();
  if (!addresses || addresses->empty()) {
    std::fprintf(stderr, "no host address\n");
    return 1;
  }

  std::vector<double> firstTickMs;
  int worstTicks = 0;
  bool ok = true;
  for (int round = 0; round < kRounds; ++round) {
    rows = PrinterRows();
    int ticks = 0;
    const Clock::time_point start = Clock::now();
    while (rows.Rows().size() < kPrinters && ticks < 3) {
      for (const std::string& destination : ProbeDestinations(*addresses)) probe.SendProbe(destination);
      ++ticks;
      window.PumpUntil([&] { return rows.Rows().size() == kPrinters; }, kTick);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (ticks == 1) firstTickMs.push_back(ms);
    worstTicks = std::max(worstTicks, ticks);
    if (rows.Rows().size() != kPrinters || ticks > 2) ok = false;
    // Late replies of this round must not count in the next one.
    window.PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  }
  window.PumpUntil([] { return false; }, std::chrono::milliseconds(1000));
  // The stand-in answers each probe once per printer: more replies handled
  // than that means one was handed over twice.
  unsigned answered = 0;
  if (FILE* f = std::fopen(answeredFile.c_str(), "r")) {
    if (std::fscanf(f, "%u", &answered) != 1) answered = 0;
    std::fclose(f);
  }
  DeleteFileA(answeredFile.c_str());
  const size_t sent = kPrinters * answered;
  TerminateProcess(sim.get(), 0);

  std::sort(firstTickMs.begin(), firstTickMs.end());
  std::printf("%d rounds of %zu printers: every printer listed within %d tick(s); %zu rounds in the first tick\n",
              kRounds, kPrinters, worstTicks, firstTickMs.size());
  if (!firstTickMs.empty()) {
    std::printf("first tick, probe to last row: median %.1f ms, min %.1f ms, max %.1f ms\n",
                firstTickMs[firstTickMs.size() / 2], firstTickMs.front(), firstTickMs.back());
  }
  std::printf("replies sent %zu, handled %zu (%zu lost, %zu handled twice)\n", sent, handled,
              sent > handled ? sent - handled : 0, handled > sent ? handled - sent : 0);
  return ok && answered > 0 && handled <= sent ? 0 : 1;
}
