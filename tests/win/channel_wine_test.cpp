// The feature channel between a real window and the plug-in simulator.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/win/unicode.h"
#include "tests/support/win/sim_process.h"
#include "tunedeck/feature_channel.h"

namespace pravik::tunedeck {
namespace {

using testing::ChannelPanel;
using testing::PluginSimProcess;

TEST(ChannelUnderWine, ReadsEnumeratesAndWrites) {
  PluginSimProcess sim(L"--paper 4");
  ASSERT_TRUE(sim.started());
  ChannelPanel panel(sim);
  FeatureChannel& channel = panel.channel;

  // The simulator answers from its own state, so this first read also fixes the value that the
  // unchanged write below relies on.
  EXPECT_EQ(channel.GetFeatureOption("Halftone"), "DITHER");
  EXPECT_FALSE(channel.TimedOut());
  channel.EnumFeatures();
  EXPECT_TRUE(channel.IsEnumerated("PrintZoomDefault"));
  EXPECT_TRUE(channel.IsEnumerated("PrintDualColorSupport"));
  channel.SetFeatureOption("Halftone", "DITHER");  // unchanged: read only
  channel.SetFeatureOption("Halftone", "BW");
  // A name the simulator does not offer leaves no line in the log below, neither a read nor a
  // write.
  channel.SetFeatureOption("NoSuchFeature", "X");
  EXPECT_EQ(channel.GetFeatureOption("Halftone"), "BW");
  EXPECT_EQ(channel.GetCurrentPaper(), 4);
  channel.SelectPaper(7);
  EXPECT_EQ(channel.GetCurrentPaper(), 7);
  channel.NotifyTestPage();

  // The whole exchange in order. A write first reads the option (3) and sends the new value (4)
  // only if it differs: DITHER over DITHER logs one 3, BW over DITHER logs a 3 and then a 4. An
  // extra or missing request fails the comparison.
  EXPECT_EQ(sim.LogLines(), (std::vector<std::string>{"3\tHalftone", "1\tEnumFeatures", "3\tHalftone", "3\tHalftone",
                                                      "4\tHalftone=BW", "3\tHalftone", "6\tPravik LX20 Label", "5\t7",
                                                      "6\tPravik LX20 Label", "7\tPravik LX20 Label"}));
}

TEST(ChannelUnderWine, AwkwardPeers) {
  struct Case {
    const wchar_t* args;
    std::string expected;
    bool timedOut;
  } const cases[] = {
      {L"--no-reply", "", true},
      {L"--marker0", "", true},
      // After the request has returned, as soon as the simulator's own loop
      // runs: far inside the panel's 100 ms wait, whatever the load.
      {L"--late 1", "DITHER", false},
      {L"--late 400", "", true},
  };
  for (const Case& c : cases) {
    // Each case gets a new simulator and panel, so a reply that arrives late cannot be taken for
    // the answer of the next case. The panel is declared second and is therefore destroyed before
    // its simulator.
    PluginSimProcess sim(c.args);
    ASSERT_TRUE(sim.started());
    ChannelPanel panel(sim);
    EXPECT_EQ(panel.channel.GetFeatureOption("Halftone"), c.expected) << pravik::win::Narrow(c.args);
    EXPECT_EQ(panel.channel.TimedOut(), c.timedOut) << pravik::win::Narrow(c.args);
  }
}

TEST(ChannelUnderWine, OversizedReplyAndOddTable) {
  PluginSimProcess sim(L"--oversize --odd-table");
  ASSERT_TRUE(sim.started());
  ChannelPanel panel(sim);
  std::string option = panel.channel.GetFeatureOption("PaperRotate");
  EXPECT_EQ(option, "OFF");  // the text ends at its NUL; the cut tail is never read
  panel.channel.EnumFeatures();
  EXPECT_FALSE(panel.channel.TimedOut());
  // The first and last names together show that the table was read from its start to its proper
  // end.
  EXPECT_EQ(panel.channel.Features().front(), "Orientation");
  EXPECT_EQ(panel.channel.Features().back(), "MarginBottomDefaultMm");  // trailing bytes ignored
}

TEST(ChannelUnderWine, GoneDialogWindowTimesOut) {
  HWND gone = nullptr;
  {
    PluginSimProcess sim;
    ASSERT_TRUE(sim.started());
    // Only the handle is copied out. The simulator object is destroyed at the end of the block,
    // before the panel is built on that handle.
    gone = sim.dialog();
  }
  ChannelPanel panel(gone);
  // A vanished window is reported like a silent one: an empty option and the timeout flag.
  EXPECT_EQ(panel.channel.GetFeatureOption("Halftone"), "");
  EXPECT_TRUE(panel.channel.TimedOut());
}

}  // namespace
}  // namespace pravik::tunedeck
