/*
 * Checks that the version label is "Ver:", the text, two numbers run together and the optional
 * first number, or just "Ver:".
 */
#include "tunedeck/panel_texts.h"

#include <gtest/gtest.h>

namespace pravik::tunedeck {
namespace {

TEST(PanelTexts, VersionLabel) {
  EXPECT_EQ(VersionLabelText(12, "3.1", 1, 5), "Ver:3.1.15.12");
  EXPECT_EQ(VersionLabelText(1, "0.0", 1, 0), "Ver:0.0.10.1");
  EXPECT_EQ(VersionLabelText(7, "3.20", -1, 22), "Ver:3.20.-122.7");
  EXPECT_EQ(VersionLabelText(std::nullopt, "3.1", 1, 5), "Ver:");
}

}  // namespace
}  // namespace pravik::tunedeck
