// COM for the length of one call, on whatever thread makes it: a thread that
// has COM already (in either model) keeps it as it is.
#pragma once
#include <windows.h>
#include <objbase.h>

namespace pravik::win {

class ComForThisThread {
 public:
  ComForThisThread() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComForThisThread() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComForThisThread(const ComForThisThread&) = delete;
  ComForThisThread& operator=(const ComForThisThread&) = delete;

 private:
  HRESULT hr_;
};

}  // namespace pravik::win
