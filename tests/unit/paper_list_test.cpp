/*
 * Seeds forms into an in-memory spooler, loads them for a named printer and checks the parallel
 * lists of names, numbers and sizes, then the way back from a form number to a list index. The
 * fixture supplies the printer before each test and counts open handles after it.
 */
#include "tunedeck/paper/paper_list.h"

#include <gtest/gtest.h>

#include "common/spooler_memory.h"
#include "tests/support/spooler_forms.h"

namespace pravik::tunedeck {
namespace {

using testing::Form;

class PaperListTest : public ::testing::Test {
 protected:
  PaperListTest() { spooler.AddPrinter("Pravik LX20"); }
  // Covers the unknown-printer and refused loads too: they must leave no handle open.
  void TearDown() override { EXPECT_EQ(spooler.OpenHandles(), 0); }

  MemorySpooler spooler;
};

TEST_F(PaperListTest, NumbersCountTheBuiltinFormsThatAreNotListed) {
  spooler.Seed(Form(kFormBuiltin, "Letter", 215900, 279400));
  spooler.Seed(Form(kFormBuiltin, "A4", 210000, 297000));
  spooler.Seed(Form(kFormBuiltin, "A5", 148000, 210000));
  spooler.Seed(Form(kFormUser, "40x30", 40000, 30000));
  spooler.Seed(Form(kFormBuiltin, "B5", 182000, 257000));
  spooler.Seed(Form(kFormPrinter, "Driver 58", 58000, 210000));
  spooler.Seed(Form(kFormUser, "标签 12.3", 12345, 101600));

  const PaperLists lists = LoadPaperForms(spooler, "Pravik LX20");
  EXPECT_EQ(lists.names, (std::vector<std::string>{"40x30", "Driver 58", "标签 12.3"}));
  // One-based positions among all seven seeded forms: 40x30 follows three built-ins, so it is 4,
  // and B5 uses up 5.
  EXPECT_EQ(lists.numbers, (std::vector<std::string>{"4", "6", "7"}));
  EXPECT_EQ(lists.sizes, (std::vector<std::string>{"40.0mm x 30.0mm", "58.0mm x 210.0mm", "12.3mm x 101.6mm"}));

  EXPECT_EQ(FindPaperIndex(lists, 6), 1);
  EXPECT_EQ(FindPaperIndex(lists, 2), -1);  // a built-in form
  EXPECT_EQ(FindPaperIndex(lists, 0), -1);  // the driver did not answer
}

TEST_F(PaperListTest, EmptyWhenNothingCanBeListed) {
  spooler.SeedBuiltin("A4", 210000, 297000);
  EXPECT_EQ(LoadPaperForms(spooler, "Pravik LX20"), PaperLists{}) << "only built-in forms";

  // A listable form is present from here on, so the empty results below come from the unknown
  // printer and the refusal.
  spooler.Seed(Form(kFormUser, "40x30", 40000, 30000));
  EXPECT_EQ(LoadPaperForms(spooler, "Other printer"), PaperLists{});
  spooler.Refuse(SpoolerOp::kEnum);
  EXPECT_EQ(LoadPaperForms(spooler, "Pravik LX20"), PaperLists{});
  spooler.Refuse(SpoolerOp::kEnum, false);
  EXPECT_EQ(LoadPaperForms(spooler, "Pravik LX20").names, std::vector<std::string>{"40x30"});
}

}  // namespace
}  // namespace pravik::tunedeck
