// The planted-DLL test's control: a program that imports winspool.drv at
// load time, as the suite's programs once did. Beside a planted look-alike
// set native-then-builtin, Wine loads the look-alike for it, which shows
// that the test's trace would see one.
#include <windows.h>

#include <winspool.h>

int main() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  return 0;
}
