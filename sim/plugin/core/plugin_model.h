// What the driver UI plug-in answers on the feature channel: a feature table
// with the settings keywords and their default twins, a current paper, a log
// of requests, and switches for awkward peers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pravik::sim {

struct PluginReply {
  uint32_t marker = 1;
  std::string bytes;
};

struct PluginBehaviour {
  bool noReply = false;           // answers nothing at all
  bool zeroMarker = false;        // answers with reply marker 0
  bool acknowledgeWrites = true;  // commands 4, 5 and 7 get an empty reply
  uint32_t replyDelayMs = 0;      // replies come this late (0: inside the request)
  bool oversizeReply = false;     // option replies longer than 1 MiB
  bool oddTable = false;          // the feature table's length is no multiple of 64
};

class PluginModel {
 public:
  PluginModel();

  // The reply to one request, or nothing. `payload` excludes the final NUL.
  std::optional<PluginReply> Answer(uint32_t code, const std::string& payload);

  void Set(const std::string& keyword, const std::string& option);
  void Remove(const std::string& keyword);
  std::optional<std::string> Get(const std::string& keyword) const;
  const std::vector<std::pair<std::string, std::string>>& Features() const { return features_; }

  int currentPaper = 1;
  PluginBehaviour behaviour;

 private:
  std::vector<std::pair<std::string, std::string>> features_;
};

// One line of the request log: the code, a tab, the payload.
std::string FormatLogLine(uint32_t code, const std::string& payload);

}  // namespace pravik::sim
