/*
 * Checks paper names read from GPD and INI text, the spooler form built from an INI section, and
 * the installing and deleting of such forms. The readers append to the caller's list, and a
 * missing file adds nothing to it. PaperForm turns margins into edges, and InstallPaper looks the
 * named section up in a list file and hands the result to the spooler. In-memory files and an
 * in-memory spooler take the place of the real ones, so the tests can inspect the stored forms,
 * refuse calls and count open handles.
 */
#include "common/paper_catalogue.h"

#include <gtest/gtest.h>

#include "common/files_memory.h"
#include "common/spooler_memory.h"

namespace pravik {
namespace {

using Names = std::vector<std::string>;
const Utf8AnsiCodec kAnsi;

TEST(GpdPaperNames, OptionNamesOfThePaperSizeFeature) {
  const char* gpd =
      "*GPDFileVersion: \"1.0\"\r\n"
      "*Feature: InputBin\r\n"
      "{\r\n"
      "    *Option: Auto { *Name: \"Not a paper\" }\r\n"
      "}\r\n"
      "*% PaperSize: the Feature below\r\n"  // a comment naming both starts the scan too
      "*Feature: PaperSize\r\n"
      "{\r\n"
      "    *Name: \"Paper size\"\r\n"
      "    *DefaultOption: P1\r\n"
      "    *Option: P1\r\n"
      "    {\r\n"
      "        *Name: \"40 x 30mm\"\r\n"
      "        *switch: Orientation\r\n"
      "        {\r\n"
      "            *case: PORTRAIT\r\n"
      "            {\r\n"
      "                *Name: deeper still\r\n"
      "            }\r\n"
      "        }\r\n"
      "    }\r\n"
      "    *Option: P2 {\r\n"
      "        *Name:    50 x 30mm   \r\n"
      "    }\r\n"
      "    *Option: P3\r\n"
      "    {\r\n"
      "        *rcNameID: 10001\r\n"
      "    }\r\n"
      "    *Option: P4\n"
      "    {\n"
      "        *Name: \"\"\n"
      "        *Name:\t\"tabbed\"\t\n"
      "    }\n"
      "}\r\n"
      "*Feature: Resolution\r\n"
      "{\r\n"
      "    *Option: R { *Name: \"203 dpi\"\r\n"
      "    }\r\n"
      "}\r\n";
  // The feature's own *Name is not a paper, while one nested deeper inside an option is. P3 has
  // just an *rcNameID and adds nothing; P4's empty name still adds an entry. Spaces around a value
  // are trimmed but tabs are not, so the tabs keep the quotes of "tabbed" from being stripped.
  EXPECT_EQ(GpdPaperNames(gpd), (Names{"40 x 30mm", "deeper still", "50 x 30mm", "", "\t\"tabbed\"\t"}));
}

TEST(GpdPaperNames, BraceOnTheNextLineAndASecondFeature) {
  const char* gpd =
      "*Feature: PaperSize\n"
      "{\n"
      "  *Option: A\n"
      "  {\n"
      "    *Name: \"First\"\n"
      "  }\n"
      "}\n"
      "*Option: Outside { \n"
      "  *Name: \"not read\"\n"
      "}\n"
      "*Feature: PaperSize  *% again\n"
      "{\n"
      "  *Option: B\n"
      "  {\n"
      "    *Name: \"Second\"\n"
      "  }\n"
      "}\n";
  // The first feature ends at its closing brace, so the option between the two is skipped, and the
  // second PaperSize feature starts the reading again.
  EXPECT_EQ(GpdPaperNames(gpd), (Names{"First", "Second"}));
}

TEST(GpdPaperNames, NoFeatureNoNamesAndLongNamesCut) {
  EXPECT_EQ(GpdPaperNames("*Feature: Resolution\n{\n *Option: A\n {\n  *Name: \"x\"\n }\n}\n"), Names{});
  const std::string longName(300, 'n');
  const std::string gpd = "*Feature: PaperSize\n{\n*Option: A\n{\n*Name: \"" + longName + "\"\n}\n}\n";
  // The 300 characters are cut to kPaperNameChars; the name is shortened, not dropped.
  EXPECT_EQ(GpdPaperNames(gpd), Names{std::string(kPaperNameChars, 'n')});
}

TEST(ReadGpdPaperNames, Utf16FilesAndAppending) {
  std::u16string text = u"*Feature: PaperSize\r\n{\r\n*Option: A\r\n{\r\n*Name: \"\u7EB8 60x40\"\r\n}\r\n}\r\n";
  // The byte order mark tells the reader which half of each unit comes first: U+7EB8 is B8 7E in
  // the first file and 7E B8 in the second.
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (char16_t c : text) {
    le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    be += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
  }
  MemoryFiles fs;
  fs.Add("C:\\pkg\\le.gpd", le);
  fs.Add("C:\\pkg\\be.gpd", be);
  Names names{"kept"};
  ReadGpdPaperNames(fs, kAnsi, "C:\\pkg\\le.gpd", names);
  ReadGpdPaperNames(fs, kAnsi, "C:\\pkg\\be.gpd", names);
  ReadGpdPaperNames(fs, kAnsi, "C:\\pkg\\missing.gpd", names);
  // Both byte orders give the same UTF-8 names, added after the entry already there.
  EXPECT_EQ(names, (Names{"kept", "纸 60x40", "纸 60x40"}));
}

TEST(ReadIniPaperNames, SectionsInFileOrder) {
  MemoryFiles fs;
  fs.Add("C:\\pkg\\install_papers.ini", "[40x30]\r\nWidth=40000\r\n[60x40]\r\n[]\r\n[40x30]\r\n");
  Names names{"kept"};
  ReadIniPaperNames(fs, kAnsi, "C:\\pkg\\install_papers.ini", names);
  ReadIniPaperNames(fs, kAnsi, "C:\\pkg\\missing.ini", names);
  // The nameless section is left out, but a repeated one is listed again: duplicates are not
  // merged.
  EXPECT_EQ(names, (Names{"kept", "40x30", "60x40", "40x30"}));
}

TEST(PaperForm, SizesAndPrintableAreaFromTheSection) {
  const char* ini =
      "[50x30]\nWidth=50000\nHeight=30000\nMarginLeft=1000\nMarginRight=1000\nMarginTop=1000\nMarginBottom=1000\n"
      "[atol]\nWidth=  +60000mm\nHeight=-5\nMarginLeft=x12\nMarginTop=\"7\"\nOther=9\n"
      "[empty]\n";
  // Right and bottom are edges measured from the origin, not margins: 50000 - 1000 = 49000 and
  // 30000 - 1000 = 29000.
  EXPECT_EQ(PaperForm(ini, "50x30"), (SpoolerForm{.flags = kFormUser,
                                                  .name = "50x30",
                                                  .width = 50000,
                                                  .height = 30000,
                                                  .left = 1000,
                                                  .top = 1000,
                                                  .right = 49000,
                                                  .bottom = 29000}));
  // Numbers are read up to the first character that does not fit: "+60000mm" gives 60000 and "x12"
  // gives 0. Quotes around a value are dropped, missing keys count as 0, and a negative height
  // passes through unchecked.
  EXPECT_EQ(
      PaperForm(ini, "atol"),
      (SpoolerForm{.name = "atol", .width = 60000, .height = -5, .left = 0, .top = 7, .right = 60000, .bottom = -5}));
  EXPECT_EQ(PaperForm(ini, "empty"), (SpoolerForm{.name = "empty"}));
}

class InstallPaperTest : public ::testing::Test {
 protected:
  InstallPaperTest() {
    spooler.SeedBuiltin("A4", 210000, 297000);
    fs.Add(kList, "[40x30]\nWidth=40000\nHeight=30000\n[A4]\nWidth=1\nHeight=1\n[zero]\n");
  }
  // Runs after each test of the fixture, so a path that returns early without closing its print
  // server handle fails here.
  void TearDown() override { EXPECT_EQ(spooler.OpenHandles(), 0); }

  static constexpr const char* kList = "C:\\pkg\\install_papers.ini";
  MemoryFiles fs;
  MemorySpooler spooler;
};

TEST_F(InstallPaperTest, CreatesThenReplacesInPlace) {
  InstallPaper(fs, kAnsi, spooler, kList, "40x30");
  ASSERT_NE(spooler.FindForm("40x30"), nullptr);
  EXPECT_EQ(spooler.FindForm("40x30")->right, 40000);

  MemoryFiles second;
  second.Add(kList, "[40x30]\nWidth=41000\nHeight=31000\nMarginRight=500\n");
  InstallPaper(second, kAnsi, spooler, kList, "40x30");
  // A4 and one 40x30: the second install replaced the form instead of adding another. Its right
  // edge is 41000 - 500 = 40500.
  EXPECT_EQ(spooler.Forms().size(), 2u);
  EXPECT_EQ(*spooler.FindForm("40x30"),
            (SpoolerForm{.name = "40x30", .width = 41000, .height = 31000, .right = 40500, .bottom = 31000}));
}

TEST_F(InstallPaperTest, ARefusedFormLeavesWhatWasThere) {
  // A valid form under the same name shows that a refused replacement does not remove the old one
  // first.
  spooler.Seed({.name = "zero", .width = 7000, .height = 8000, .right = 7000, .bottom = 8000});
  const std::vector<SpoolerForm> before = spooler.Forms();
  InstallPaper(fs, kAnsi, spooler, kList, "zero");  // a section without keys: 0 by 0
  InstallPaper(fs, kAnsi, spooler, kList, "A4");    // a built-in form's name
  InstallPaper(fs, kAnsi, spooler, "C:\\pkg\\missing.ini", "new");
  EXPECT_EQ(spooler.Forms(), before);
}

TEST_F(InstallPaperTest, NothingWithoutThePrintServer) {
  spooler.Refuse(SpoolerOp::kOpen);
  InstallPaper(fs, kAnsi, spooler, kList, "40x30");
  DeletePaper(spooler, "A4");
  // One failed open for each call and nothing after it, not even a close, since no handle was
  // obtained.
  EXPECT_EQ(spooler.CallOps(), (std::vector<SpoolerOp>{SpoolerOp::kOpen, SpoolerOp::kOpen}));
}

TEST_F(InstallPaperTest, DeletePaperRemovesOneUserForm) {
  InstallPaper(fs, kAnsi, spooler, kList, "40x30");
  DeletePaper(spooler, "40x30");
  // Deleting a name that is already gone does nothing, and the built-in A4 survives its own delete
  // below.
  DeletePaper(spooler, "40x30");
  DeletePaper(spooler, "A4");
  EXPECT_EQ(spooler.FindForm("40x30"), nullptr);
  EXPECT_NE(spooler.FindForm("A4"), nullptr);
}

}  // namespace
}  // namespace pravik
