// The housekeeping routines' adapters against Wine's SetupAPI and spooler.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/win/package_win.h"
#include "common/win/scoped.h"
#include "common/win/spooler_win.h"
#include "common/win/unicode.h"

namespace pravik {
namespace {

std::wstring InfFolderFile(const wchar_t* name) {
  wchar_t windows[MAX_PATH];
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  return std::wstring(windows, n) + L"\\inf\\" + name;
}

// A published package is a file in the Windows "inf" folder; the forced
// removal deletes it, and a second removal finds nothing there, which
// leaves nothing behind either.
TEST(WinDriverStore, ForcedRemovalOfAPublishedPackage) {
  const std::wstring published = InfFolderFile(L"oem9871.inf");
  HANDLE file =
      CreateFileW(published.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  win::WinDriverStore store;
  EXPECT_EQ(store.UninstallOemPackage("oem9871.inf"), std::nullopt);
  EXPECT_EQ(GetFileAttributesW(published.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(store.UninstallOemPackage("oem9871.inf"), std::nullopt);
  // One that cannot be deleted stays, with the system's reason and code.
  const std::wstring stuck = InfFolderFile(L"oem9872.inf");
  ASSERT_TRUE(CreateDirectoryW(stuck.c_str(), nullptr));
  const std::optional<std::string> refused = store.UninstallOemPackage("oem9872.inf");
  RemoveDirectoryW(stuck.c_str());
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(refused->ends_with(" (5)")) << *refused;
}

TEST(WinSpoolerRemoval, WhatIsNotThereFailsQuietly) {
  win::WinSpooler spooler;
  EXPECT_FALSE(spooler.RemovePrinter("No such printer 9871"));
  EXPECT_FALSE(spooler.RemovePrinterDriver("No such driver 9871", "Windows NT x86"));
  EXPECT_FALSE(spooler.RemovePrinterDriver("No such driver 9871", "Windows x64"));
  for (const char* environment : {"Windows NT x86", "Windows x64"}) {
    const std::optional<std::vector<std::string>> drivers = spooler.ListPrinterDrivers(environment);
    ASSERT_TRUE(drivers.has_value()) << environment;
    EXPECT_EQ(std::count(drivers->begin(), drivers->end(), "No such driver 9871"), 0) << environment;
  }
}

// Standard output redirected to a pipe keeps the ANSI code page a caller
// parses; a console gets the line as UTF-16 and shows it whole.
class StdoutSwap {
 public:
  explicit StdoutSwap(HANDLE to) : saved_(GetStdHandle(STD_OUTPUT_HANDLE)) { SetStdHandle(STD_OUTPUT_HANDLE, to); }
  ~StdoutSwap() { SetStdHandle(STD_OUTPUT_HANDLE, saved_); }

 private:
  HANDLE saved_;
};

const std::string kLine = "Printer:前台标签打印机 Étiquette\n";

TEST(StdoutLines, APipeGetsTheCodePage) {
  const std::string& line = kLine;
  win::SystemAnsiCodec codec;
  win::StdoutLines out(codec);

  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  win::ScopedHandle reader(readEnd), writer(writeEnd);
  {
    StdoutSwap swap(writeEnd);
    out.Print(line);
  }
  char bytes[256] = {};
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(readEnd, bytes, sizeof bytes, &got, nullptr));
  const std::string piped(bytes, got);
  if (GetACP() == 1252) {
    EXPECT_EQ(piped, "Printer:??????? \xC9tiquette\n");
  } else if (GetACP() == 936) {
    EXPECT_EQ(piped.substr(0, 23), "Printer:\xC7\xB0\xCC\xA8\xB1\xEA\xC7\xA9\xB4\xF2\xD3\xA1\xBB\xFA ");
  }
  EXPECT_EQ(piped, codec.ToAnsi(line));
}

TEST(StdoutLines, AConsoleGetsUtf16) {
  win::SystemAnsiCodec codec;
  win::StdoutLines out(codec);
  // A screen buffer of the process's console stands for the console window.
  win::ScopedFile console(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
  // A process that has a console it cannot open (Wine's, started without a
  // terminal) gives it up for a new one.
  if (!console && !AllocConsole() && !(FreeConsole() && AllocConsole())) {
    GTEST_SKIP() << "no console to write to, error " << GetLastError();
  }
  win::ScopedFile screen(CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                   nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr));
  ASSERT_TRUE(screen);
  {
    StdoutSwap swap(screen.get());
    out.Print(kLine);
  }
  wchar_t shown[64] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(screen.get(), shown, 64, COORD{0, 0}, &read));
  std::wstring row(shown, read);
  row.erase(row.find_last_not_of(L' ') + 1);
  EXPECT_EQ(win::Narrow(row), "Printer:前台标签打印机 Étiquette");
}

}  // namespace
}  // namespace pravik
