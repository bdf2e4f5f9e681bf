/*
 * Checks how a list of printer models and their families is read from driver INF files, using a
 * file tree in memory. The path is followed step by step: files are found by pattern, the provider
 * is read from the INF, the provider's name leads to the models section, and the models are
 * reduced to family names. Later tests run the whole chain through LoadDriverCatalogue and
 * separate a missing INF from one that yields nothing. Each test builds its own tree, so no files
 * carry over.
 */
#include "common/driver_catalogue.h"

#include <gtest/gtest.h>

#include "common/files_memory.h"

namespace pravik {
namespace {

using Names = std::vector<std::string>;
const Utf8AnsiCodec kCodec;
const char* const kProgram = "C:\\pkg\\";

// The provider serves twice, as the Provider value and as the start of the section name, because
// the models are looked up through it. Inf("Selmar", ".NTx86", ...) yields the section
// [Selmar.NTx86].
std::string Inf(const std::string& provider, const std::string& decoration, const std::string& models) {
  return "[Version]\r\nSignature=\"$Windows NT$\"\r\nProvider=" + provider + "\r\n\r\n[" + provider + decoration +
         "]\r\n" + models;
}

TEST(FindPackageFiles, ProgramFolderFirstThenOneLevelOfSubfolders) {
  MemoryFiles fs;
  fs.Add("C:\\pkg\\sub\\deeper\\c.gpd", "");
  fs.Add("C:\\pkg\\a.gpd", "");
  fs.Add("C:\\pkg\\sub\\b.GPD", "");
  fs.Add("C:\\pkg\\driver\\d.gpd", "");
  fs.Add("C:\\pkg\\driver\\x.inf", "");
  fs.Add("C:\\other\\e.gpd", "");
  // Results are appended, so the entry already present must survive. Files two levels down and
  // outside the folder stay out, and .GPD matches *.gpd.
  Names found{"kept"};
  FindPackageFiles(fs, kProgram, "*.gpd", found);
  EXPECT_EQ(found, (Names{"kept", "C:\\pkg\\a.gpd", "C:\\pkg\\sub\\b.GPD", "C:\\pkg\\driver\\d.gpd"}));

  Names infs;
  FindPackageFiles(fs, kProgram, "driver\\*.inf", infs);
  EXPECT_EQ(infs, Names{"C:\\pkg\\driver\\x.inf"});
}

TEST(ReadInf, ProviderAndModelsDeQuoted) {
  MemoryFiles fs;
  // A quote is removed from either end even when its partner is missing, and a repeated model
  // stays in the list.
  fs.Add("C:\\pkg\\driver\\p.inf", Inf("Selmar", ".NTx86",
                                       "\"Pravik LX20\" = Install, USBPRINT\\PravikLX20\r\n"
                                       "Pravik LX30 = Install\r\n"
                                       "\"Lead only = x\r\n"
                                       "Trail only\" = x\r\n"
                                       "Pravik LX30 = again\r\n"));
  EXPECT_EQ(ReadInfProvider(fs, kCodec, "C:\\pkg\\driver\\p.inf"), "Selmar");
  EXPECT_EQ(ReadInfProvider(fs, kCodec, "C:\\pkg\\driver\\missing.inf"), "");
  // Unlike FindPackageFiles, this call replaces the list, so a section that is not there leaves it
  // empty.
  Names models{"replaced"};
  ReadInfModels(fs, kCodec, "C:\\pkg\\driver\\p.inf", kModelsX86, models);
  EXPECT_EQ(models, (Names{"Pravik LX20", "Pravik LX30", "Lead only", "Trail only", "Pravik LX30"}));
  ReadInfModels(fs, kCodec, "C:\\pkg\\driver\\p.inf", kModelsAmd64, models);
  EXPECT_EQ(models, Names{});
}

TEST(FamilyKey, NameUpToTheFirstSpace) {
  EXPECT_EQ(FamilyKey("Pravik LX20"), "Pravik");
  EXPECT_EQ(FamilyKey("PravikLX20"), "PravikLX20");
  // A leading space leaves nothing before it, so the key is empty.
  EXPECT_EQ(FamilyKey(" lead"), "");
  EXPECT_EQ(FamilyKey("打印机 LX"), "打印机");
}

// Models keep their repeats and file order, while families are compared without regard to case and
// keep the first spelling: pravik A and Pravik B give the one family pravik.
TEST(LoadDriverCatalogue, ModelsAndFamiliesOfTheFirstInf) {
  struct Case {
    const char* what;
    std::string models;
    Names expectedModels;
    Names expectedFamilies;
  } const cases[] = {
      {"quoted and unquoted", "\"Pravik LX20\"=a\r\nPravik LX30=b\r\n", {"Pravik LX20", "Pravik LX30"}, {"Pravik"}},
      {"first spelling kept", "pravik A=a\r\nPravik B=b\r\n", {"pravik A", "Pravik B"}, {"pravik"}},
      {"repeats offered twice", "Solo=a\r\nSolo=b\r\nOther X=c\r\n", {"Solo", "Solo", "Other X"}, {"Solo", "Other"}},
  };
  for (const Case& c : cases) {
    MemoryFiles fs;
    fs.Add("C:\\pkg\\driver\\p.inf", Inf("Selmar", ".NTx86", c.models));
    std::optional<DriverCatalogue> catalogue = LoadDriverCatalogue(fs, kCodec, kProgram);
    ASSERT_TRUE(catalogue) << c.what;
    EXPECT_EQ(catalogue->models, c.expectedModels) << c.what;
    EXPECT_EQ(catalogue->families, c.expectedFamilies) << c.what;
  }
}

TEST(LoadDriverCatalogue, OnlyTheProgramFoldersOwnDriverFolderIsRead) {
  // old.inf is added first, so the result does not come from taking whichever INF was stored
  // earliest.
  MemoryFiles fs;
  fs.Add("C:\\pkg\\old\\driver\\old.inf", Inf("Selmar", ".NTx86", "Old Model=a\r\n"));
  fs.Add("C:\\pkg\\driver\\new.inf", Inf("Selmar", ".NTx86", "New Model=a\r\n"));
  fs.Add("C:\\pkg\\loose.inf", Inf("Selmar", ".NTx86", "Loose Model=a\r\n"));
  EXPECT_EQ(LoadDriverCatalogue(fs, kCodec, kProgram)->models, Names{"New Model"});

  // With no "driver" folder of its own, a subfolder's one is read.
  MemoryFiles sub;
  sub.Add("C:\\pkg\\old\\driver\\old.inf", Inf("Selmar", ".NTx86", "Old Model=a\r\n"));
  EXPECT_EQ(LoadDriverCatalogue(sub, kCodec, kProgram)->models, Names{"Old Model"});
}

TEST(LoadDriverCatalogue, EmptyOrMissing) {
  MemoryFiles none;
  none.Add("C:\\pkg\\driver\\readme.txt", "");
  none.Add("C:\\pkg\\p.inf", Inf("Selmar", ".NTx86", "X=a\r\n"));
  // No INF in a driver folder gives nullopt; an INF without usable models still gives a catalogue,
  // with both lists empty.
  EXPECT_EQ(LoadDriverCatalogue(none, kCodec, kProgram), std::nullopt);

  struct Case {
    const char* what;
    std::string inf;
  } const empties[] = {
      {"64-bit section only", Inf("Selmar", ".NTamd64", "Pravik LX20=a\r\n")},
      {"no provider", "[Version]\r\nClass=Printer\r\n[Selmar.NTx86]\r\nPravik LX20=a\r\n"},
      {"empty file", ""},
  };
  for (const Case& c : empties) {
    MemoryFiles fs;
    fs.Add("C:\\pkg\\driver\\p.inf", c.inf);
    std::optional<DriverCatalogue> catalogue = LoadDriverCatalogue(fs, kCodec, kProgram);
    ASSERT_TRUE(catalogue) << c.what;
    EXPECT_EQ(catalogue->models, Names{}) << c.what;
    EXPECT_EQ(catalogue->families, Names{}) << c.what;
  }
}

TEST(LoadDriverCatalogue, Utf16InfWithChineseModels) {
  // "[Version]\r\nProvider=Selmar\r\n[Selmar.NTx86]\r\n打印机 A=x\r\n" as UTF-16 LE with its mark.
  std::u16string text = u"[Version]\r\nProvider=Selmar\r\n[Selmar.NTx86]\r\n\u6253\u5370\u673A A=x\r\n";
  std::string bytes = "\xFF\xFE";
  // The low byte goes first, so U+6253 becomes 53 62. The names come back as UTF-8.
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  MemoryFiles fs;
  fs.Add("C:\\pkg\\driver\\p.inf", bytes);
  std::optional<DriverCatalogue> catalogue = LoadDriverCatalogue(fs, kCodec, kProgram);
  ASSERT_TRUE(catalogue);
  EXPECT_EQ(catalogue->models, Names{"打印机 A"});
  EXPECT_EQ(catalogue->families, Names{"打印机"});
}

TEST(NoDriverPackageMessage, BothLanguagesNameTheMissingInf) {
  EXPECT_NE(NoDriverPackageMessage(true).text.find("INF"), std::string::npos);
  EXPECT_NE(NoDriverPackageMessage(false).text.find("INF"), std::string::npos);
  EXPECT_NE(NoDriverPackageMessage(true).text, NoDriverPackageMessage(false).text);
}

}  // namespace
}  // namespace pravik
