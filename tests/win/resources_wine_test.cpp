// What the shipped programs carry: a manifest and a four-part file version.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/win/sim_process.h"

namespace pravik {
namespace {

// Checks the version resource and the embedded manifest of the built tunedeck.exe without running
// it. The expected values come from the build's version macros and from the pointer size of the
// test itself, so test and program must be built for the same processor.
TEST(ProgramResources, PanelHasManifestAndFileVersion) {
  std::wstring path = testing::ProgramFolder() + L"tunedeck.exe";
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  // Will point into info, so the buffer must outlive its use.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), PRAVIK_VERSION_MAJOR);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), PRAVIK_VERSION_MINOR);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), PRAVIK_VERSION_PATCH);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), PRAVIK_VERSION_TWEAK);

  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(resource, nullptr);
  const char* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
  // Copied with its explicit size, as the resource need not end in a zero, and before FreeLibrary
  // unmaps the data.
  std::string manifest(data, SizeofResource(module, resource));
  FreeLibrary(module);
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
  EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);

  // The program and its common controls both name this build's processor:
  // a 64-bit program bound to the x86 common controls does not start.
  const std::string own = sizeof(void*) == 8 ? "processorArchitecture=\"amd64\"" : "processorArchitecture=\"x86\"";
  size_t named = 0;
  for (size_t at = manifest.find("processorArchitecture="); at != std::string::npos;
       at = manifest.find("processorArchitecture=", at + 1)) {
    EXPECT_EQ(manifest.compare(at, own.size(), own), 0) << manifest.substr(at, own.size());
    ++named;
  }
  // The loop passes without a single match too; this count rules that out.
  EXPECT_EQ(named, 2u);
}

}  // namespace
}  // namespace pravik
