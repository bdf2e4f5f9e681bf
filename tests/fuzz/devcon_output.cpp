// devcon's output as the installer, the remover and the wizard read it:
// dp_enum's packages of a provider, and status's USB devices.
#include <string_view>

#include "common/package_inventory.h"
#include "portwizard/discovery.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pravik;
  fuzz::Input in(data, size);
  const std::string provider(in.Bytes(15));
  const std::string output(in.Rest());
  for (const std::string& package : OemPackagesInDevconOutput(output, provider)) {
    // A package is a name line of the output, never a provider line.
    FUZZ_CHECK(output.find(package) != std::string::npos);
    FUZZ_CHECK(package.find("Provider:") == std::string::npos);
    FUZZ_CHECK(package.find('\n') == std::string::npos && package.find('\r') == std::string::npos);
  }
  const portwizard::UsbDevices devices = portwizard::ParseUsbStatus(output, "USBPRINT\\PRAVIK*");
  FUZZ_CHECK(devices.ids.size() == devices.names.size());
  for (const std::string& id : devices.ids) FUZZ_CHECK(id.find("USBPRINT\\PRAVIK") != std::string::npos);
  return 0;
}
