/*
 * Joins the version label from its parts: driver 2.1, image 3, plug-in 4 and file part 7 give
 * Ver:2.1.34.7.
 */
#include "tunedeck/panel_texts.h"

namespace pravik::tunedeck {

std::string VersionLabelText(const std::optional<uint16_t>& fileVersionLast, const std::string& driverVersion,
                             int32_t imageVersion, int32_t pluginVersion) {
  std::string text = "Ver:";
  if (!fileVersionLast) return text;
  return text + driverVersion + "." + std::to_string(imageVersion) + std::to_string(pluginVersion) + "." +
         std::to_string(*fileVersionLast);
}

}  // namespace pravik::tunedeck
