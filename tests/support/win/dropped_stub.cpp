// The imports check's second control: a program that calls one delay-loaded
// function through its import address and is linked without asking for the
// function's stub by name. The x86 linker then drops the stub, and the
// program's first call would jump to address zero.
#include <windows.h>

#include <commctrl.h>

int main() {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  return InitCommonControlsEx(&controls) ? 0 : 1;
}
