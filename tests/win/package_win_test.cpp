// The housekeeping routines' adapters against Wine's SetupAPI and spooler.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/win/package_win.h"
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
// removal deletes it, and a second removal fails.
TEST(WinDriverStore, ForcedRemovalOfAPublishedPackage) {
  const std::wstring published = InfFolderFile(L"oem9871.inf");
  HANDLE file =
      CreateFileW(published.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  win::WinDriverStore store;
  EXPECT_TRUE(store.UninstallOemPackage("oem9871.inf"));
  EXPECT_EQ(GetFileAttributesW(published.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(store.UninstallOemPackage("oem9871.inf"));
}

TEST(WinSpoolerRemoval, WhatIsNotThereFailsQuietly) {
  win::WinSpooler spooler;
  EXPECT_FALSE(spooler.RemovePrinter("No such printer 9871"));
  EXPECT_FALSE(spooler.RemovePrinterDriver("No such driver 9871", "Windows NT x86"));
  EXPECT_FALSE(spooler.RemovePrinterDriver("No such driver 9871", "Windows x64"));
}

}  // namespace
}  // namespace pravik
