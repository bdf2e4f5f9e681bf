// The package readers on real files: our profile reader next to Wine's own
// GetPrivateProfileStringW on the same files, the file search on real
// folders, and the sample driver package.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/driver_catalogue.h"
#include "common/package_trust.h"
#include "common/paper_catalogue.h"
#include "common/profile.h"
#include "common/text_file.h"
#include "common/win/files_win.h"
#include "common/win/unicode.h"
#include "tests/support/win/scratch_folder.h"

namespace pravik {
namespace {

using Names = std::vector<std::string>;
using testing::ScratchFolder;

// A double-zero-terminated list of the profile functions.
Names SplitZeroList(const wchar_t* list) {
  Names names;
  // Each step jumps over one name and its terminator, so "a\0b\0\0" gives a and b. An empty name
  // reads as the end of the list, and a list that starts with a zero gives no names.
  for (const wchar_t* p = list; *p; p += wcslen(p) + 1) names.push_back(win::Narrow(p));
  return names;
}

// A size in characters, not bytes: 65536 of them, kept on the heap. A list that does not fit is
// cut by the profile functions, which would show up here as a false difference between the
// readers.
constexpr DWORD kListChars = 1 << 16;

Names WineSections(const std::wstring& file) {
  std::vector<wchar_t> buffer(kListChars);
  GetPrivateProfileSectionNamesW(buffer.data(), kListChars, file.c_str());
  return SplitZeroList(buffer.data());
}

Names WineKeys(const std::wstring& file, const std::string& section) {
  std::vector<wchar_t> buffer(kListChars);
  // A null key name asks for the key names of the section as a zero-separated list, instead of one
  // value.
  GetPrivateProfileStringW(win::Widen(section).c_str(), nullptr, L"", buffer.data(), kListChars, file.c_str());
  return SplitZeroList(buffer.data());
}

std::string WineValue(const std::wstring& file, const std::string& section, const std::string& key) {
  // Room for 2047 characters and the terminator; GetPrivateProfileStringW cuts what is longer. A
  // 3000-character value therefore compares equal only when Profile::Value stops at the same
  // length.
  wchar_t value[2048];
  GetPrivateProfileStringW(win::Widen(section).c_str(), win::Widen(key).c_str(), L"", value, 2048, file.c_str());
  return win::Narrow(value);
}

std::string Utf16Le(const std::string& utf8) {
  std::string bytes = "\xFF\xFE";
  // Low byte first, after the byte order mark: U+4E2D becomes 2D 4E. The casts keep one byte each,
  // which is enough because a wchar_t has 16 bits on Windows.
  for (wchar_t c : win::Widen(utf8)) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

// Every section, key and value of the file as both readers see them.
void ExpectSameAsWine(const std::string& path, const std::string& bytes, const std::vector<std::string>& extraKeys) {
  // Our reader parses the bytes handed in while Wine opens the path, so the caller must have
  // written exactly these bytes to that file beforehand.
  const std::wstring file = win::Widen(path);
  const Profile ours = Profile::Parse(DecodeTextFile(bytes, win::SystemAnsiCodec()));
  // Names are compared in order. A failed ASSERT leaves only this helper, so the caller still goes
  // on to its next file.
  ASSERT_EQ(ours.SectionNames(), WineSections(file)) << path;
  for (const std::string& section : ours.SectionNames()) {
    ASSERT_EQ(ours.KeyNames(section), WineKeys(file, section)) << path << " [" << section << "]";
    std::vector<std::string> keys = ours.KeyNames(section);
    // The extra keys are asked for in every section, including those that lack them, so that the
    // answer for an absent key is compared too.
    keys.insert(keys.end(), extraKeys.begin(), extraKeys.end());
    for (const std::string& key : keys) {
      EXPECT_EQ(ours.Value(section, key), WineValue(file, section, key)) << path << " [" << section << "] " << key;
    }
  }
}

// Each line is a separate parsing case: a key before the first section, unbalanced and doubled
// quotes, a line without an equals sign, a repeated key, and a section name repeated in another
// case. The text ends inside [Long] so that the test can append its long values there.
const char kInfLike[] =
    "; comment before anything\r\n"
    "orphan=1\r\n"
    "[Version]\r\n"
    "Signature=\"$Windows NT$\"\r\n"
    "Provider = \"Selmar\"   \r\n"
    "  DriverVer=12/16/2026,1.0.0.1\r\n"
    "Single='x y'\r\n"
    "Mixed=\"x'\r\n"
    "Lone=\"\r\n"
    "Empty=\"\"\r\n"
    "Twice=\"\"x\"\"\r\n"
    "Token=%ManufacturerName%\r\n"
    "\r\n"
    "[Selmar.NTx86]\r\n"
    "\"Pravik LX20\" = LX20, USBPRINT\\PravikLX20\r\n"
    "Pravik LX30=LX30\r\n"
    "\t\"Lead only = x\r\n"
    "Trail only\" = x\r\n"
    "; Pravik LX40 = commented out\r\n"
    "no equals sign\r\n"
    "Pravik LX30=again\r\n"
    "[ Spaced ] trailing\r\n"
    "[Two] brackets ]\r\n"
    "a=1\r\n"
    "[selmar.ntx86]\r\n"
    "Hidden=second section of the same name\r\n"
    "[Long]\r\n";

TEST(ProfileAgainstWine, SameSectionsKeysAndValues) {
  ScratchFolder scratch;
  const std::string longValue(3000, 'v');
  // Two values run past the 2048-character buffer of WineValue, one plain and one quoted, which
  // shows whether quotes are taken off before the cut. The third, of 2000 characters, fits.
  const std::string text = std::string(kInfLike) + "plain=" + longValue + "\r\nquoted=\"" + longValue +
                           "\"\r\nshort=\"" + std::string(2000, 'q') + "\"\r\n";
  struct Case {
    const char* name;
    std::string bytes;
  } const cases[] = {
      {"ansi.inf", text},
      {"utf16.inf", Utf16Le(text + "[中文]\r\n打印机 A=纸\r\n")},
      {"utf8.inf", "\xEF\xBB\xBF" + text + "[中文]\r\n打印机 A=纸\r\n"},
      {"lf only.ini", "[40x30]\nWidth = 40000\nHeight=\"30000\"\n[]\nx=1\n[60x40]\n"},
  };
  for (const Case& c : cases) {
    scratch.Write(c.name, c.bytes);
    // "provider" differs from the file's key in case, "Missing" is in none of the files, "Hidden"
    // stands only under the second section of a repeated name, and "Pravik LX30" occurs twice in
    // one section.
    ExpectSameAsWine(scratch.path() + c.name, c.bytes, {"provider", "Missing", "Hidden", "Pravik LX30"});
  }
}

TEST(ProfileAgainstWine, AnsiFileInTheSystemCodePage) {
  if (GetACP() != 936) GTEST_SKIP() << "runs in the zh_CN instance of this test";
  ScratchFolder scratch;
  // There is no byte order mark here, so the decoder has only the system's code page to go by. The
  // Chinese names need code page 936 to survive the conversion.
  const std::string bytes =
      win::WideToAnsi(win::Widen("[Version]\r\nProvider=Selmar\r\n[Selmar.NTx86]\r\n打印机 A=纸\r\n"));
  scratch.Write("gbk.inf", bytes);
  ExpectSameAsWine(scratch.path() + "gbk.inf", bytes, {});
  win::WinFileSystem fs;
  std::vector<std::string> models;
  ReadInfModels(fs, win::SystemAnsiCodec(), scratch.path() + "gbk.inf", kModelsX86, models);
  // The model is the key on the left of the equals sign, not the value 纸.
  EXPECT_EQ(models, Names{"打印机 A"});
}

TEST(FindPackageFilesOnDisk, ProgramFolderThenEachSubfolder) {
  ScratchFolder scratch;
  scratch.Write("driver\\first.inf", "");
  scratch.Write("driver\\notes.txt", "");
  scratch.Write("older\\driver\\second.INF", "");
  scratch.Write("older\\deeper\\driver\\third.inf", "");
  scratch.Write("top.inf", "");
  win::WinFileSystem fs;
  Names infs;
  FindPackageFiles(fs, scratch.path(), "driver\\*.inf", infs);
  // The pattern is tried in the program folder and then one level down, so third.inf, two levels
  // down, is not found. The match ignores case, as second.INF shows.
  EXPECT_EQ(infs, (Names{scratch.path() + "driver\\first.inf", scratch.path() + "older\\driver\\second.INF"}));
  Names top;
  FindPackageFiles(fs, scratch.path(), "*.inf", top);
  // With a bare pattern, driver itself counts as a subfolder. Files in the starting folder come
  // first, and second.INF is now too deep.
  EXPECT_EQ(top, (Names{scratch.path() + "top.inf", scratch.path() + "driver\\first.inf"}));
  Names none;
  FindPackageFiles(fs, scratch.path() + "missing\\", "*.inf", none);
  EXPECT_EQ(none, Names{});
}

TEST(SamplePackage, ModelsPapersAndCertificate) {
  const std::string package = std::string(PRAVIK_SOURCE_ROOT) + "\\sim\\package\\";
  win::WinFileSystem fs;
  win::SystemAnsiCodec codec;
  std::optional<DriverCatalogue> catalogue = LoadDriverCatalogue(fs, codec, package);
  ASSERT_TRUE(catalogue);
  EXPECT_EQ(catalogue->models, (Names{"Pravik LX20", "Pravik LX30", "Pravik P58 Label"}));
  EXPECT_EQ(catalogue->families, Names{"Pravik"});
  std::vector<std::string> amd64;
  ReadInfModels(fs, codec, package + "driver\\pravik.inf", kModelsAmd64, amd64);
  // The 64-bit section must list the same models in the same order as the catalogue.
  EXPECT_EQ(amd64, catalogue->models);

  // One list serves both readers: the GPD and the ini file have to agree on names and order.
  const Names papers{"40 x 30mm", "50 x 30mm", "60 x 40mm", "100 x 150mm"};
  Names gpd;
  ReadGpdPaperNames(fs, codec, package + "driver\\pravik.gpd", gpd);
  EXPECT_EQ(gpd, papers);
  Names ini;
  ReadIniPaperNames(fs, codec, package + "install_papers.ini", ini);
  EXPECT_EQ(ini, papers);

  // The signer's certificate and the catalogue are made when the package is
  // laid out (scripts/package.sh), with a key that is never kept: none of
  // them lies in the tree.
  Names certificates;
  FindPackageFiles(fs, package, "*.crt", certificates);
  EXPECT_EQ(certificates, Names{});
  // The path is worked out from the INF and returned even though no such file is there.
  EXPECT_EQ(CataloguePath(fs, codec, package + "driver\\pravik.inf"), package + "driver\\pravik.cat");
}

}  // namespace
}  // namespace pravik
