// A look-alike DLL for the planted-DLL test: copied beside the programs as
// WINSPOOL.DRV, MSIMG32.dll and IPHLPAPI.DLL. It exports the one function
// the test's control program imports, so that a program that loads it still
// starts (an unresolved import would stop it behind an error box); the test
// reads Wine's loader trace to see which programs loaded it.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

extern "C" __declspec(dllexport) BOOL WINAPI GetDefaultPrinterW(LPWSTR, LPDWORD size) {
  if (size != nullptr) *size = 0;
  return FALSE;
}
