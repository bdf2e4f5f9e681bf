/*
 * Tests the request channel against a scripted peer that answers inside the send, later while the
 * channel pumps messages, or not at all. Requests go from the channel to the peer, and replies
 * come back into reply state that the channel's requests share, which is why stale, empty and
 * nested replies have tests of their own. Time is the peer's tick count, so a timeout can be
 * checked to the millisecond.
 */
#include "tunedeck/feature_channel.h"

#include <gtest/gtest.h>

#include "tests/support/scripted_peer.h"

namespace pravik::tunedeck {
namespace {

using testing::LoggedRequest;
using testing::ScriptedPeer;

class FeatureChannelTest : public ::testing::Test {
 protected:
  FeatureChannelTest() : channel(peer, codec, "Pravik LX20") { peer.Attach(&channel); }

  void ReplyWith(ScriptedPeer::Reply reply) {
    peer.SetScript([reply](uint32_t, const std::string&) { return reply; });
  }

  // The channel is built from peer and codec, so both stay declared above it: members are
  // constructed in this order and destroyed in reverse.
  Utf8AnsiCodec codec;
  ScriptedPeer peer;
  FeatureChannel channel;
};

TEST_F(FeatureChannelTest, ReplyInsideSendEndsWithoutWaiting) {
  // The length 11 keeps the NUL and the four bytes after it in the reply, which shows that an
  // option ends at the first NUL.
  ReplyWith({.marker = 7, .bytes = std::string("DITHER\0junk", 11)});
  EXPECT_EQ(channel.GetFeatureOption("Halftone"), "DITHER");
  EXPECT_FALSE(channel.TimedOut());
  EXPECT_EQ(peer.pumpCalls, 0u);
  EXPECT_EQ(peer.log, (std::vector<LoggedRequest>{{kCmdGetFeatureOption, "Halftone"}}));
}

TEST_F(FeatureChannelTest, WaitOutcomes) {
  struct Case {
    const char* name;
    ScriptedPeer::Reply reply;
    std::string result;
    // Tells an empty reply from a missing one: both return an empty string, but only the missing
    // one times out.
    bool timedOut;
  } const cases[] = {
      {"no reply", {.none = true}, "", true},
      {"marker 0 is no reply", {.marker = 0, .bytes = std::string("ON\0", 3)}, "", true},
      {"late but in time", {.bytes = std::string("ON\0", 3), .delayMs = 60}, "ON", false},
      {"too late", {.bytes = std::string("ON\0", 3), .delayMs = 150}, "", true},
      {"empty reply", {.bytes = ""}, "", false},
  };
  for (const Case& c : cases) {
    ReplyWith(c.reply);
    uint32_t start = peer.TickCount();
    EXPECT_EQ(channel.GetFeatureOption("PaperRotate"), c.result) << c.name;
    EXPECT_EQ(channel.TimedOut(), c.timedOut) << c.name;
    if (c.timedOut) {
      // An idle queue must not hold the request past its deadline.
      EXPECT_EQ(peer.TickCount() - start, FeatureChannel::kReplyWaitMs) << c.name;
    }
  }
}

TEST_F(FeatureChannelTest, UnrelatedMessagesKeepThePumpGoing) {
  ReplyWith({.none = true});
  peer.QueueIdleMessage(peer.TickCount() + 10);
  peer.QueueIdleMessage(peer.TickCount() + 30);
  // The three queued messages take one pump call apiece. The first two are not the reply, so the
  // wait has to go on past them until the one at 50 ms.
  peer.QueueReply(peer.TickCount() + 50, 1, std::string("LANDSCAPE_CC90\0", 15));
  EXPECT_EQ(channel.GetFeatureOption("Orientation"), "LANDSCAPE_CC90");
  EXPECT_EQ(peer.pumpCalls, 3u);
}

TEST_F(FeatureChannelTest, StaleReplyIsNotUsedAfterTimeout) {
  const char early[] = "BW";
  channel.StoreReply(5, early, sizeof early);  // no request waiting: just stored
  ReplyWith({.none = true});
  // If the stored reply were not dropped first, this request would return the old BW.
  EXPECT_EQ(channel.GetFeatureOption("Halftone"), "");
  // No reply gives paper 0, unlike a reply that is no number, which throws.
  EXPECT_EQ(channel.GetCurrentPaper(), 0);
}

TEST_F(FeatureChannelTest, EnumFeaturesReadsWhole64ByteRecords) {
  // 130 bytes are two records, at 0 and 64, and 2 bytes left over.
  std::string table(130, '\0');
  table.replace(0, 8, "Halftone");
  table.replace(64, 11, "PaperRotate");
  table.replace(128, 2, "XY");  // a partial record: ignored
  ReplyWith({.bytes = table});
  channel.EnumFeatures();
  EXPECT_EQ(channel.Features(), (std::vector<std::string>{"Halftone", "PaperRotate"}));

  std::string unterminated(64, 'K');  // no NUL inside the record
  // The first name fills its record, so reading must stop after 64 bytes and not run on into Tail.
  unterminated += std::string("Tail\0", 5);
  unterminated.resize(128, '\0');
  ReplyWith({.bytes = unterminated});
  channel.EnumFeatures();
  EXPECT_EQ(channel.Features(), (std::vector<std::string>{std::string(64, 'K'), "Tail"}));

  ReplyWith({.none = true});
  channel.EnumFeatures();
  EXPECT_TRUE(channel.Features().empty());
}

TEST_F(FeatureChannelTest, SetFeatureOptionReadsBeforeWriting) {
  std::map<std::string, std::string> options{{"PaperRotate", "ON"}, {"Halftone", "BW"}};
  peer.ServeOptions(&options, {"PaperRotate", "Halftone"});
  // Must come first: a set for a name that was not enumerated sends nothing.
  channel.EnumFeatures();
  peer.log.clear();

  channel.SetFeatureOption("PaperRotate", "ON");   // unchanged: read only
  channel.SetFeatureOption("FlipVertical", "ON");  // not enumerated: nothing at all
  channel.SetFeatureOption("Halftone", "bw");      // case matters: written
  EXPECT_EQ(peer.log, (std::vector<LoggedRequest>{{kCmdGetFeatureOption, "PaperRotate"},
                                                  {kCmdGetFeatureOption, "Halftone"},
                                                  {kCmdSetFeatureOption, "Halftone=bw"}}));
  EXPECT_EQ(options["Halftone"], "bw");
}

TEST_F(FeatureChannelTest, PaperAndTestPageCommands) {
  std::map<std::string, std::string> options;
  peer.ServeOptions(&options, {}, "12");
  channel.SelectPaper(3);
  EXPECT_EQ(channel.GetCurrentPaper(), 12);
  channel.NotifyTestPage();
  EXPECT_EQ(peer.log,
            (std::vector<LoggedRequest>{
                {kCmdSelectPaper, "3"}, {kCmdGetCurrentPaper, "Pravik LX20"}, {kCmdNotifyTestPage, "Pravik LX20"}}));
  ReplyWith({.bytes = std::string("A4\0", 3)});
  EXPECT_THROW(channel.GetCurrentPaper(), ConvertError);
}

// A reply with a length but no data must not bring back the bytes of the
// previous reply.
TEST_F(FeatureChannelTest, ReplyWithoutDataIsEmpty) {
  std::map<std::string, std::string> options{{"BlacknessAdjustH", "h7FFF"}};
  peer.ServeOptions(&options, {"BlacknessAdjustH", "Halftone"});
  channel.EnumFeatures();
  ASSERT_EQ(channel.Features().size(), 2u);
  EXPECT_EQ(channel.GetFeatureOption("BlacknessAdjustH"), "h7FFF");

  ReplyWith({.none = true});
  // 128 claims two whole records, so bytes left from the last reply would show up as features.
  // Each call queues one message, so it is repeated before each request below.
  auto dataless = [this] { peer.QueueHandler(peer.TickCount() + 10, [this] { channel.StoreReply(1, nullptr, 128); }); };
  dataless();
  EXPECT_EQ(channel.GetFeatureOption("BlacknessAdjustH"), "");
  EXPECT_FALSE(channel.TimedOut());
  dataless();
  channel.EnumFeatures();
  EXPECT_TRUE(channel.Features().empty());
  dataless();
  EXPECT_THROW(channel.GetCurrentPaper(), ConvertError);
}

TEST_F(FeatureChannelTest, OversizedReplyIsCut) {
  std::string huge(FeatureChannel::kReplyBufferSize + 4096, 'x');
  ReplyWith({.bytes = huge});
  std::string option = channel.GetFeatureOption("Halftone");
  EXPECT_EQ(option.size(), FeatureChannel::kReplyBufferSize);
}

TEST_F(FeatureChannelTest, NestedRequestInsideTheWaitDecidesTheOuterResult) {
  peer.SetScript([](uint32_t, const std::string& payload) {
    ScriptedPeer::Reply reply;
    if (payload == "Outer") reply.none = true;
    else reply.bytes = std::string("inner\0", 6);
    return reply;
  });
  std::string nested;
  // Runs 20 ms into the outer wait. The inner request is answered inside its send, and that reply
  // also ends the outer wait, whose own request never gets one.
  peer.QueueHandler(peer.TickCount() + 20, [&] { nested = channel.GetFeatureOption("Inner"); });
  EXPECT_EQ(channel.GetFeatureOption("Outer"), "inner");
  EXPECT_EQ(nested, "inner");
  EXPECT_FALSE(channel.TimedOut());
}

}  // namespace
}  // namespace pravik::tunedeck
