#include "common/spooler_memory.h"

#include <gtest/gtest.h>

namespace pravik {
namespace {

// Builds a form whose right and bottom edges equal its size. Fields not named here keep their
// defaults, which matters because whole forms are compared below.
SpoolerForm UserForm(std::string name, int32_t width, int32_t height) {
  return {.name = std::move(name), .width = width, .height = height, .right = width, .bottom = height};
}

class MemorySpoolerTest : public ::testing::Test {
 protected:
  // The order of seeding fixes the indexes the tests use: "A4" is form 0 and "40x30" is form 1. A
  // form added later lands at index 2.
  MemorySpoolerTest() {
    spooler.AddPrinter("Pravik LX20");
    spooler.SeedBuiltin("A4", 210000, 297000);
    spooler.Seed(UserForm("40x30", 40000, 30000));
  }
  // Runs after the test body has ended and its local handles are gone, so any handle still counted
  // here was leaked.
  void TearDown() override { EXPECT_EQ(spooler.OpenHandles(), 0); }

  MemorySpooler spooler;
};

TEST_F(MemorySpoolerTest, OpensKnownPrintersAndTheServer) {
  EXPECT_EQ(spooler.Open("Other"), nullptr);
  // An empty name does not stand for the server; that needs OpenServer.
  EXPECT_EQ(spooler.Open(""), nullptr);
  EXPECT_NE(spooler.Open("Pravik LX20"), nullptr);
  EXPECT_NE(spooler.OpenServer(), nullptr);
  spooler.Refuse(SpoolerOp::kOpen);
  EXPECT_EQ(spooler.Open("Pravik LX20"), nullptr);
  EXPECT_EQ(spooler.OpenServer(), nullptr);
}

TEST_F(MemorySpoolerTest, KeepsTheRulesOfForms) {
  // A copy taken before the calls, to prove that the rejected changes left no trace in the form.
  const SpoolerForm before = spooler.Forms()[1];
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers and fit in a
    // constant table.
    bool (*call)(SpoolerPrinter&);
    bool result;
  } const cases[] = {
      {"add a new name", [](SpoolerPrinter& p) { return p.AddNewForm(UserForm("50x30", 50000, 30000)); }, true},
      {"add an existing name", [](SpoolerPrinter& p) { return p.AddNewForm(UserForm("40x30", 1000, 1000)); }, false},
      {"add an empty name", [](SpoolerPrinter& p) { return p.AddNewForm(UserForm("", 1000, 1000)); }, false},
      {"add a zero width", [](SpoolerPrinter& p) { return p.AddNewForm(UserForm("z", 0, 1000)); }, false},
      {"add a negative height", [](SpoolerPrinter& p) { return p.AddNewForm(UserForm("n", 1000, -1)); }, false},
      {"set a built-in form", [](SpoolerPrinter& p) { return p.ReplaceForm("A4", UserForm("A4", 1000, 1000)); }, false},
      {"set a missing form", [](SpoolerPrinter& p) { return p.ReplaceForm("none", UserForm("none", 1000, 1000)); },
       false},
      {"set a zero size", [](SpoolerPrinter& p) { return p.ReplaceForm("40x30", UserForm("40x30", 0, 0)); }, false},
      {"delete a built-in form", [](SpoolerPrinter& p) { return p.RemoveForm("A4"); }, false},
      {"delete a missing form", [](SpoolerPrinter& p) { return p.RemoveForm("none"); }, false},
  };
  // The cases share one spooler and run in order, so the list grows by the single accepted add,
  // from two forms to three. Each case opens its own handle, a temporary that lives until the end
  // of the statement.
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(*spooler.Open("Pravik LX20")), c.result) << c.what;
  }
  // Stops the test on a wrong count, because the lines below index up to form 2.
  ASSERT_EQ(spooler.Forms().size(), 3u);
  EXPECT_EQ(spooler.Forms()[0].name, "A4");
  EXPECT_EQ(spooler.Forms()[1], before);
  EXPECT_EQ(spooler.Forms()[2].name, "50x30");
}

TEST_F(MemorySpoolerTest, RefusesWhatItIsTold) {
  // Opened before the refusals are set, which shows that they also reach handles already open.
  auto printer = spooler.Open("Pravik LX20");
  for (SpoolerOp op : {SpoolerOp::kEnum, SpoolerOp::kGet, SpoolerOp::kAdd, SpoolerOp::kSet, SpoolerOp::kDelete}) {
    spooler.Refuse(op);
  }
  EXPECT_FALSE(printer->ListForms());
  EXPECT_FALSE(printer->ReadForm("40x30"));
  EXPECT_FALSE(printer->AddNewForm(UserForm("50x30", 50000, 30000)));
  EXPECT_FALSE(printer->ReplaceForm("40x30", UserForm("40x30", 41000, 30000)));
  EXPECT_FALSE(printer->RemoveForm("40x30"));
  EXPECT_EQ(spooler.Forms().size(), 2u);
  EXPECT_EQ(spooler.Forms()[1], UserForm("40x30", 40000, 30000));

  // Passing false lifts the refusal for this operation alone; reading stays refused.
  spooler.Refuse(SpoolerOp::kSet, false);
  EXPECT_TRUE(printer->ReplaceForm("40x30", UserForm("40x30", 41000, 30000)));
  EXPECT_FALSE(printer->ReadForm("40x30")) << "still refused";
  // Forms() looks at the stored list directly, so it works even while listing and reading through
  // a handle are refused.
  EXPECT_EQ(spooler.Forms()[1].width, 41000);
}

TEST_F(MemorySpoolerTest, LogsEveryCallWithItsName) {
  {
    // The inner block ends the handle's life before the log is read; without it the close entry
    // would not be there yet.
    auto printer = spooler.Open("Pravik LX20");
    printer->ReadForm("40x30");
    printer->RemoveForm("40x30");
  }
  // An open is logged with the printer name, form calls with the form name, and the close with an
  // empty one.
  EXPECT_EQ(spooler.Calls(), (std::vector<SpoolerCall>{{SpoolerOp::kOpen, "Pravik LX20"},
                                                       {SpoolerOp::kGet, "40x30"},
                                                       {SpoolerOp::kDelete, "40x30"},
                                                       {SpoolerOp::kClose, ""}}));
}

}  // namespace
}  // namespace pravik
