/*
 * Checks the pieces that stand between the program and outside tools: the buffer for captured
 * output, a runner that replays scripted results, and a table of pretend services. No process is
 * started for the runner cases. A test scripts results by a piece of the command text, makes its
 * runs, then compares the return values with the recorded list of runs.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/process_runner.h"
#include "common/process_runner_recording.h"

namespace pravik {
namespace {

using namespace std::string_literals;

// The cut at a zero byte applies to one chunk and does not close the buffer. "ab\0cd" leaves "ab",
// the next chunk adds "ef", and "\0gh" adds nothing because its zero byte comes first.
TEST(CapturedOutput, AZeroByteEndsWhatIsKeptOfItsChunk) {
  CapturedOutput out;
  out.Append("ab\0cd", 5);
  out.Append("ef", 2);
  out.Append("\0gh", 3);
  out.Append("", 0);
  EXPECT_EQ(out.Text(), "abef");
}

TEST(CapturedOutput, KeptWholeUpToTheLimitAndDroppedPastIt) {
  CapturedOutput out;
  // 300 KB of dp_enum output, far past the 64 KiB that once was kept.
  const std::string chunk(kCaptureChunkBytes, 'x');
  for (int i = 0; i < 75; ++i) EXPECT_TRUE(out.Append(chunk.data(), chunk.size()));
  EXPECT_EQ(out.Text().size(), 75 * kCaptureChunkBytes);
  // Fills the buffer to exactly the limit, which must still succeed. The subtraction is unsigned,
  // so the limit has to be at least 75 chunks or the length would wrap to a huge number.
  const std::string rest(kCaptureLimitBytes - out.Text().size(), 'y');
  EXPECT_TRUE(out.Append(rest.data(), rest.size()));
  EXPECT_EQ(out.Text().size(), kCaptureLimitBytes);
  EXPECT_FALSE(out.TooLarge());
  // One byte too many fails the whole capture: the text kept so far is dropped instead of being
  // returned cut short.
  EXPECT_FALSE(out.Append("z", 1));
  EXPECT_TRUE(out.TooLarge());
  EXPECT_EQ(out.Text(), "");
  EXPECT_FALSE(out.Append("", 0));  // and stays failed
}

TEST(RecordingRunner, RefusedCommandsAreNotRunAndFail) {
  RecordingRunner runner;
  // Starts non-empty to show that a refused run still clears the caller's string, so old text
  // can't pass for output.
  std::string output = "stale";
  EXPECT_EQ(runner.RunHidden(std::nullopt), kRunFailed);
  EXPECT_EQ(runner.RunCaptured(std::nullopt, output), kRunFailed);
  EXPECT_EQ(output, "");
  EXPECT_EQ(runner.RunThroughBatch(std::nullopt), kRunFailed);
  EXPECT_FALSE(runner.RunElevated(std::nullopt));
  EXPECT_TRUE(runner.Runs().empty());
}

TEST(RecordingRunner, RecordsEachRunAndGivesItsScriptedResult) {
  RecordingRunner runner;
  // A script applies when its key occurs in the command, not just at the start: "dp_enum" is found
  // after the program name below.
  runner.Script("dpinst", {.exitCode = 0x100});
  // The literal's own length, so the text after the zero byte is really there.
  runner.Script("dp_enum", {.exitCode = 0, .output = "oem3.inf\r\n\0hidden"s});
  runner.Script("certutil", {.shellStarts = false});
  std::string output;
  EXPECT_EQ(runner.RunHidden("dpinst_x64.exe /SW", 5000), 0x100);
  EXPECT_EQ(runner.RunCaptured("devcon_x64.exe dp_enum", output), 0);
  EXPECT_EQ(output, "oem3.inf\r\n");
  EXPECT_FALSE(runner.RunElevated(ShellCommand{"certutil.exe", "-addstore root a.crt", "D:\\pkg\\"}, kShowHidden,
                                  kMaskNoCloseProcess, 5000));
  // No script matches this command, so the run counts as a success with exit code 0.
  EXPECT_EQ(runner.RunThroughBatch("reg add x"), 0);
  // Runs are listed in call order, including the elevated one that failed to start. That one is
  // stored as program and parameters joined by a space, with its directory in a field of its own.
  const std::vector<RecordedRun> expected = {
      {RunMode::kHidden, "dpinst_x64.exe /SW", 5000, ""},
      {RunMode::kCaptured, "devcon_x64.exe dp_enum", std::nullopt, "", AtLimit::kEnd},
      {RunMode::kElevated, "certutil.exe -addstore root a.crt", 5000, "D:\\pkg\\"},
      {RunMode::kThroughBatch, "reg add x", std::nullopt, ""},
  };
  EXPECT_EQ(runner.Runs(), expected);
}

// A tool that never ends: only a run with a time limit comes back, with
// STILL_ACTIVE and no output.
TEST(RecordingRunner, ANeverEndingToolReturnsOnlyAtALimit) {
  RecordingRunner runner;
  runner.Script("hang", {.output = "partial", .neverEnds = true});
  std::string output = "old";
  EXPECT_EQ(runner.RunCaptured("devcon hang", output, 5000), kStillActive);
  // The scripted "partial" is not handed over when the limit is reached; the caller's old text is
  // cleared all the same.
  EXPECT_EQ(output, "");
  EXPECT_EQ(runner.RunHidden("devcon hang", 5000, AtLimit::kEnd), kStillActive);
  // Without a limit the real call would wait forever, so the fake throws and the test fails at
  // once instead of hanging.
  EXPECT_THROW(runner.RunHidden("devcon hang"), std::logic_error);
  EXPECT_THROW(runner.RunCaptured("devcon hang", output), std::logic_error);
  EXPECT_EQ(runner.Runs()[1], (RecordedRun{RunMode::kHidden, "devcon hang", 5000, "", AtLimit::kEnd}));
}

TEST(FakeServices, StartsOnlyAStoppedService) {
  FakeServices services;
  services.Add("Spooler", false);
  services.Add("Stuck", false, false);
  services.Add("Running", true);
  EXPECT_FALSE(services.IsServiceRunning("Spooler"));
  EXPECT_TRUE(services.EnsureServiceRunning("Spooler"));
  EXPECT_TRUE(services.IsServiceRunning("Spooler"));
  EXPECT_TRUE(services.EnsureServiceRunning("Running"));
  EXPECT_FALSE(services.EnsureServiceRunning("Stuck"));
  EXPECT_FALSE(services.EnsureServiceRunning("Missing"));
  // Requests were made for "Spooler" and for "Stuck", whose start fails. A service that already
  // runs and a name that is not known cost no request.
  EXPECT_EQ(services.StartRequests(), 2);
}

}  // namespace
}  // namespace pravik
