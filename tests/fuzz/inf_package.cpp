// A package's INF file as the installer and the wizard read it: its
// provider, its models, and the catalogue it names.
#include <string_view>

#include "common/driver_catalogue.h"
#include "common/files_memory.h"
#include "common/package_trust.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pravik;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MemoryFiles files;
  files.Add("C:\\pkg\\driver\\pravik.inf", std::string(bytes));
  const Utf8AnsiCodec codec;
  const std::string provider = ReadInfProvider(files, codec, "C:\\pkg\\driver\\pravik.inf");
  FUZZ_CHECK(provider.size() <= 4 * 2047);
  std::vector<std::string> models;
  ReadInfModels(files, codec, "C:\\pkg\\driver\\pravik.inf", kModelsAmd64, models);
  const std::optional<DriverCatalogue> catalogue = LoadDriverCatalogue(files, codec, "C:\\pkg\\");
  FUZZ_CHECK(catalogue.has_value());
  FUZZ_CHECK(catalogue->families.size() <= catalogue->models.size());
  // The catalogue is beside the INF, whatever the INF names.
  const std::string path = CataloguePath(files, codec, "C:\\pkg\\driver\\pravik.inf");
  if (!path.empty()) {
    FUZZ_CHECK(path.starts_with("C:\\pkg\\driver\\"));
    const std::string_view name = std::string_view(path).substr(14);
    FUZZ_CHECK(name.find_first_of("\\/:") == std::string_view::npos && name != "..");
  }
  return 0;
}
