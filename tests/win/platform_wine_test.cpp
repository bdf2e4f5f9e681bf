// Our portable helpers next to what Windows itself does on the same input.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/text.h"
#include "common/win/language_win.h"
#include "common/win/process_runner_win.h"
#include "common/win/scoped.h"
#include "common/win/unicode.h"
#include "tunedeck/startup.h"
#include "tunedeck/win/driver_version_win.h"
#include "tunedeck/win/window_handle.h"

namespace pravik {
namespace {

using SscanfFn = int(__cdecl*)(const char*, const char*, ...);

SscanfFn RuntimeSscanf() {
  static HMODULE msvcrt = LoadLibraryW(L"msvcrt.dll");
  return reinterpret_cast<SscanfFn>(reinterpret_cast<void*>(GetProcAddress(msvcrt, "sscanf")));
}

TEST(ScanAgainstRuntime, HexAndDecimalMatchTheCRuntime) {
  SscanfFn sscanfRt = RuntimeSscanf();
  ASSERT_NE(sscanfRt, nullptr);
  const char* inputs[] = {"1a2B",  "0x10",     "0X1f",       "  ff",       "12G4",        "",           "zz",  "0xZ",
                          "0x",    "-1",       "+7",         "123456789",  "0",           "00ff",       "\t7", "- 5",
                          "-0x10", "ffffffff", "4294967295", "2147483648", "-2147483648", "99999999999"};
  for (const char* in : inputs) {
    unsigned rtHex = 0xdeadbeef;
    uint32_t ourHex = 0xdeadbeef;
    int rtHexCount = sscanfRt(in, "%x", &rtHex);
    EXPECT_EQ(ScanHex32(in, ourHex), rtHexCount == 1) << "%x of '" << in << "'";
    EXPECT_EQ(ourHex, rtHex) << "%x of '" << in << "'";

    int rtDec = -99;
    int32_t ourDec = -99;
    int rtDecCount = sscanfRt(in, "%d", &rtDec);
    EXPECT_EQ(ScanDec32(in, ourDec), rtDecCount == 1) << "%d of '" << in << "'";
    EXPECT_EQ(ourDec, rtDec) << "%d of '" << in << "'";
  }
}

// The Universal C runtime's atol, whose saturation at the 32-bit limits the
// option numbers follow.
TEST(ScanAgainstRuntime, Atol32MatchesTheUniversalRuntimesAtol) {
  using AtolFn = long(__cdecl*)(const char*);
  HMODULE ucrt = LoadLibraryW(L"ucrtbase.dll");
  ASSERT_NE(ucrt, nullptr);
  auto atolRt = reinterpret_cast<AtolFn>(reinterpret_cast<void*>(GetProcAddress(ucrt, "atol")));
  ASSERT_NE(atolRt, nullptr);
  const char* inputs[] = {"214748365",  "2147483647",  "2147483648",     "-2147483648", "-2147483649",
                          "4294967296", "99999999999", "-99999999999",   " \t+12x",     "",
                          "-",          "x5",          "00000000000042", "- 5",         "\v-3"};
  for (const char* in : inputs) EXPECT_EQ(Atol32(in), atolRt(in)) << "atol of '" << in << "'";
}

TEST(LanguageUnderWine, StoredSettingFromTheRegistry) {
  const char* keyPath = "SOFTWARE\\Selmar\\Printer";
  HKEY key;
  // The native view, where the reg tool writes the setting.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  win::RegistryLanguageSystem system;
  struct Case {
    DWORD type;
    std::string bytes;
    std::optional<std::string> read;
  } const cases[] = {
      {REG_SZ, std::string("English_US\0", 11), "English_US"},
      {REG_BINARY, "chinese", "chinese"},             // the type is not examined
      {REG_SZ, std::string(300, 'e'), std::nullopt},  // too long for the buffer: a failed read
  };
  for (const Case& c : cases) {
    RegSetValueExA(key, "drv_language", 0, c.type, reinterpret_cast<const BYTE*>(c.bytes.data()),
                   static_cast<DWORD>(c.bytes.size()));
    EXPECT_EQ(system.DrvLanguage(), c.read);
  }
  RegDeleteValueA(key, "drv_language");
  EXPECT_EQ(system.DrvLanguage(), std::nullopt);

  // English from the stored setting on any system.
  std::string english("English_US", 10);
  RegSetValueExA(key, "drv_language", 0, REG_SZ, reinterpret_cast<const BYTE*>(english.data()), 10);
  EXPECT_TRUE(win::DecideLanguage());
  RegDeleteValueA(key, "drv_language");
  RegCloseKey(key);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, keyPath);
  EXPECT_EQ(win::DecideLanguage(), GetSystemDefaultUILanguage() != 2052);
}

// The wizard stores the setting with the machine's native reg tool, which
// writes the native registry view; the setting is read back from that view
// in either build, also by a 32-bit program on 64-bit Windows.
TEST(LanguageUnderWine, WhatTheNativeRegToolStoresIsRead) {
  win::WinProcessRunner runner;
  const ToolFolders folders = win::MachineToolFolders();
  win::RegistryLanguageSystem system;
  for (const char* value : {"english_native", "chinese"}) {
    ASSERT_EQ(runner.RunHidden(StoreLanguageCommand(folders, value), 5000, AtLimit::kEnd), 0) << value;
    EXPECT_EQ(system.DrvLanguage(), value);
  }
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Selmar\\Printer", 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &key),
            ERROR_SUCCESS);
  RegDeleteValueA(key, "drv_language");
  RegCloseKey(key);
}

TEST(AnsiUnderWine, ChineseCodePageRoundTrip) {
  if (GetACP() != 936) GTEST_SKIP() << "runs in the zh_CN instance of this test";
  win::SystemAnsiCodec codec;
  std::string ansi = codec.ToAnsi("打印机");
  EXPECT_EQ(ansi, "\xB4\xF2\xD3\xA1\xBB\xFA");
  EXPECT_EQ(codec.FromAnsi(ansi), "打印机");
}

// A command-line argument cut to 255 bytes drops a double-byte character
// that the cut would split instead of keeping its lead byte.
TEST(AnsiUnderWine, CutKeepsWholeDoubleByteCharacters) {
  if (GetACP() != 936) GTEST_SKIP() << "runs in the zh_CN instance of this test";
  win::SystemAnsiCodec codec;
  std::string ansi;
  for (int i = 0; i < 130; ++i) ansi += "\xB4\xF2";      // 打
  EXPECT_EQ(codec.Cut(ansi, 255), ansi.substr(0, 254));  // 127 characters and a lead byte
  EXPECT_EQ(codec.Cut("x" + ansi, 255), "x" + ansi.substr(0, 254));
  EXPECT_EQ(codec.Cut("a\xB4\x41", 2), "a");  // the trail byte looks like 'A'
  EXPECT_EQ(codec.Cut("a\xB4\x41", 3), "a\xB4\x41");
  EXPECT_EQ(codec.Cut("abc", 255), "abc");

  tunedeck::StartupParams params;
  tunedeck::ParseCommandLine({"-printer:x" + ansi}, codec, params);
  std::string name = "x";
  for (int i = 0; i < 122; ++i) name += "打";
  EXPECT_EQ(params.PrinterName, name);
}

TEST(DriverVersionUnderWine, NoSuchPrinterGivesZero) {
  EXPECT_FALSE(tunedeck::win::ReadDriverVersion("Pravik LX20 Missing").has_value());
  EXPECT_EQ(tunedeck::win::GetDriverVersion("Pravik LX20 Missing"), "0.0");
}

// A printer named in Chinese, in the English run too (code page 1252, which
// holds none of it): the wide calls open it and read its driver, where its
// name narrowed to the code page would name no printer. Wine keeps no
// driver version, so what is proven is that the driver was read at all.
TEST(DriverVersionUnderWine, APrinterNamedInAnyLanguageIsRead) {
  wchar_t library[MAX_PATH];
  GetSystemDirectoryW(library, MAX_PATH);
  std::wstring file = std::wstring(library) + L"\\msvcrt.dll";
  std::wstring driverName = L"Pravik version test driver";
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = driverName.data();
  driver.pDriverPath = driver.pDataFile = driver.pConfigFile = file.data();
  ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES))
      << GetLastError();
  std::wstring name = L"\u6253\u5370\u673A \u7248\u672C";  // 打印机 版本
  std::wstring port = L"FILE:", processor = L"WinPrint", datatype = L"RAW";
  PRINTER_INFO_2W printer{};
  printer.pPrinterName = name.data();
  printer.pPortName = port.data();
  printer.pDriverName = driverName.data();
  printer.pPrintProcessor = processor.data();
  printer.pDatatype = datatype.data();
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
  ASSERT_NE(added, nullptr) << GetLastError();
  const pravik::win::ScopedPrinter owner(added);

  EXPECT_TRUE(tunedeck::win::ReadDriverVersion(pravik::win::Narrow(name)).has_value());

  // The other tests of this session list the printers there are.
  EXPECT_TRUE(DeletePrinter(owner.get())) << GetLastError();
  DeletePrinterDriverW(nullptr, nullptr, driverName.data());
}

// A window handle that went through 32 bits (the plug-in's command line) comes
// back as the same window, widened as Windows' own LongToHandle widens it.
TEST(WindowHandle, ThirtyTwoBitsBackToTheSameWindow) {
  for (uint32_t wire : {0u, 0x10062u, 0x7fffffffu, 0x80000000u, 0xffff1234u}) {
    EXPECT_EQ(tunedeck::win::ToHwnd(wire), static_cast<HWND>(LongToHandle(static_cast<LONG>(wire)))) << wire;
  }
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(tunedeck::win::ToHwnd(HandleToULong(window)), window);
  DestroyWindow(window);
}

// A Winsock session pairs its start with one clean-up; a start the system
// refuses takes nothing away from a session already running.
TEST(HandleOwners, WinsockSessionsPairStartAndCleanUp) {
  {
    const win::WinsockSession outer;
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer.Error(), 0);
    {
      const win::WinsockSession refused(MAKEWORD(0, 0));
      EXPECT_FALSE(refused);
      EXPECT_EQ(refused.Error(), WSAVERNOTSUPPORTED);
    }
    win::ScopedSocket stillWorks(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    EXPECT_TRUE(stillWorks);
  }
  // The last session has ended: sockets cannot be made any more.
  EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

// Every owner closes its handle once, when it goes: afterwards the handle is
// no longer one. (A socket is made and closed here; nothing is sent.)
TEST(HandleOwners, CloseWhatTheyHoldWhenTheyGo) {
  HANDLE raw = nullptr;
  {
    win::ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    raw = event.get();
    DWORD flags = 0;
    EXPECT_TRUE(GetHandleInformation(raw, &flags));
  }
  DWORD flags = 0;
  EXPECT_FALSE(GetHandleInformation(raw, &flags));

  HKEY key = nullptr;
  {
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &opened), ERROR_SUCCESS);
    win::ScopedKey owner(opened);
    key = owner.get();
    EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
  }
  EXPECT_NE(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);

  {
    const win::WinsockSession winsock;
    ASSERT_TRUE(winsock);
    SOCKET socketHandle = INVALID_SOCKET;
    {
      win::ScopedSocket owner(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
      ASSERT_TRUE(owner);
      socketHandle = owner.get();
    }
    EXPECT_EQ(closesocket(socketHandle), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  }
  // An owner of nothing releases nothing.
  win::ScopedSocket none;
  EXPECT_FALSE(none);
}

}  // namespace
}  // namespace pravik
