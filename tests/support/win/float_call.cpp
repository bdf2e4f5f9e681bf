// The delay-load float check's control: calls one oleaut32 function that
// takes a double (refused) or, with PRAVIK_NO_FLOAT, one that takes none.
#include <windows.h>

#include <oleauto.h>

int main() {
  LONG value = 0;
#ifdef PRAVIK_NO_FLOAT
  return VarI4FromI2(3, &value) == S_OK ? 0 : 1;
#else
  return VarI4FromR8(3.0, &value) == S_OK ? 0 : 1;
#endif
}
