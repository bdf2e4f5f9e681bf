/*
 * Checks how INI text is read, from raw bytes to single values. The text helpers decode a file by
 * its byte order mark, split it into lines and cut it by characters; the profile parser takes
 * decoded text and answers lookups by section and key. Lookups report anything missing as empty
 * text or an empty list, so callers get no separate error.
 */
#include "common/profile.h"

#include <gtest/gtest.h>

#include "common/text_file.h"

namespace pravik {
namespace {

using Names = std::vector<std::string>;

TEST(Profile, KeysKeepTheirQuotesAndLoseTheBlanksAround) {
  // Four lines must leave no key behind: the one before any section, the comment despite its
  // equals sign, the one without an equals sign and the one with an empty name. An unclosed quote
  // stays part of its key.
  const Profile p = Profile::Parse(
      "key before any section=1\n"
      "[Selmar.NTx86]\r\n"
      "  \"Pravik LX20\"  = Install, USBPRINT\\PravikLX20\r\n"
      "Pravik LX30=Install\r\n"
      "\t; a comment = not a key\n"
      "no equals sign\n"
      "=no name\n"
      "\"only leading = x\n"
      "\n"
      "[ Spaced ]\n"
      "a=1\n");
  EXPECT_EQ(p.KeyNames("Selmar.NTx86"), (Names{"\"Pravik LX20\"", "Pravik LX30", "\"only leading"}));
  // Section names match without regard to case, though the list of sections keeps the spelling of
  // the text.
  EXPECT_EQ(p.KeyNames("selmar.ntX86"), p.KeyNames("Selmar.NTx86"));
  EXPECT_EQ(p.KeyNames("Spaced"), Names{"a"});
  EXPECT_EQ(p.KeyNames("Missing"), Names{});
  EXPECT_EQ(p.SectionNames(), (Names{"Selmar.NTx86", "Spaced"}));
}

TEST(Profile, ValuesLoseOnePairOfEnclosingQuotes) {
  // Quotes go only as a matching pair at both ends, and just once: ""x"" becomes "x" with its
  // quotes. A lone quote is too short to be a pair. "Bare" splits at its first equals sign, and
  // the second "Provider" is ignored.
  const Profile p = Profile::Parse(
      "[Version]\n"
      "Provider = \"Selmar\"\n"
      "Single='x y'\n"
      "Mixed=\"x'\n"
      "Twice=\"\"x\"\"\n"
      "Lone=\"\n"
      "Empty=\"\"\n"
      "Token=%Mfg%\n"
      "Bare=  a = b  \n"
      "NoValue\n"
      "Provider=second\n");
  struct Case {
    const char* key;
    const char* value;
  } const cases[] = {{"Provider", "Selmar"}, {"PROVIDER", "Selmar"}, {"Single", "x y"}, {"Mixed", "\"x'"},
                     {"Twice", "\"x\""},     {"Lone", "\""},         {"Empty", ""},     {"Token", "%Mfg%"},
                     {"Bare", "a = b"},      {"NoValue", ""},        {"Missing", ""}};
  for (const Case& c : cases) EXPECT_EQ(p.Value("Version", c.key), c.value) << c.key;
  EXPECT_EQ(p.Value("Other", "Provider"), "");
}

// Sections of the same name are not merged: y exists only in the second one, so it reads as empty,
// yet the section list still shows both.
TEST(Profile, OnlyTheFirstSectionOfANameIsRead) {
  const Profile p = Profile::Parse("[A]\nx=1\n[B]\n[a]\nx=2\ny=3\n");
  EXPECT_EQ(p.Value("A", "x"), "1");
  EXPECT_EQ(p.Value("A", "y"), "");
  EXPECT_EQ(p.KeyNames("a"), Names{"x"});
  EXPECT_EQ(p.SectionNames(), (Names{"A", "B", "a"}));
}

TEST(Profile, AValueIsSeenUpTo2047Characters) {
  const std::string longValue(3000, 'v');
  const std::string chinese = std::string(2046, 'v') + "打印";  // 2,048 characters, 2,052 bytes
  // The enclosing quotes don't count towards the limit. "short" is 2,048 characters with its
  // quotes; cutting that to 2,047 first would lose the closing quote and leave the opening one in
  // the value.
  const Profile p = Profile::Parse("[S]\nplain=" + longValue + "\nquoted=\"" + longValue + "\"\nshort=\"" +
                                   std::string(2046, 'q') + "\"\nwide=" + chinese + "\n");
  EXPECT_EQ(p.Value("S", "plain"), std::string(2047, 'v'));
  EXPECT_EQ(p.Value("S", "quoted"), std::string(2047, 'v'));
  EXPECT_EQ(p.Value("S", "short"), std::string(2046, 'q'));
  // The cut counts characters, not bytes: 2,046 plus one three-byte character is kept, and the
  // next character is dropped whole.
  EXPECT_EQ(p.Value("S", "wide"), std::string(2046, 'v') + "打");
}

// Invalid UTF-8 (stray continuation bytes) is measured as it is cut: a
// quoted value and the same value unquoted keep the same bytes.
TEST(Profile, AQuotedValueInInvalidUtf8IsCutAsAnUnquotedOne) {
  for (const std::string& unit : {std::string("\x80"), std::string("\xBF\xBF"), std::string("a\x80")}) {
    std::string value;
    while (value.size() < 2100) value += unit;
    const Profile p = Profile::Parse("[S]\nplain=" + value + "\nquoted=\"" + value + "\"\n");
    EXPECT_EQ(p.Value("S", "quoted"), p.Value("S", "plain")) << value.size();
    // Each stray byte counts as one character, so here the limit of 2,047 characters is also 2,047
    // bytes, even if that falls inside a repeated unit.
    EXPECT_EQ(p.Value("S", "plain").size(), 2047u);
  }
}

TEST(TextFile, ByteOrderMarksPickTheEncoding) {
  const Utf8AnsiCodec codec;
  // The lengths are given explicitly because UTF-16 text holds zero bytes, which would end a plain
  // literal early. The bytes 53 62 in little-endian order and 62 53 in big-endian order both mean
  // U+6253. In the odd-length case the leftover byte adds nothing after the replacement character.
  struct Case {
    std::string bytes;
    const char* text;
  } const cases[] = {
      {std::string("\xFF\xFE[\0A\0]\0\r\0\n\0\x53\x62", 14), "[A]\r\n打"},
      {std::string("\xFE\xFF\0[\0A\0]\x62\x53", 10), "[A]打"},
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},  // a surrogate pair
      {std::string("\xFF\xFE\x00\xD8x", 5), "\xEF\xBF\xBD"},             // unpaired, odd length
      {"\xEF\xBB\xBF[A]", "[A]"},
      {"[A]", "[A]"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeTextFile(c.bytes, codec), c.text);
}

TEST(TextFile, LinesEndAtCrLfOrCrLf) {
  // CR LF is one line end, but LF CR is two, which gives the empty line between "d" and "e".
  EXPECT_EQ(SplitLines("a\rb\nc\r\nd\n\re"), (std::vector<std::string_view>{"a", "b", "c", "d", "", "e"}));
  // A final line end closes the last line and does not open an empty one; empty text has no lines
  // at all.
  EXPECT_EQ(SplitLines("a\n"), std::vector<std::string_view>{"a"});
  EXPECT_EQ(SplitLines(""), std::vector<std::string_view>{});
}

TEST(TextFile, FirstCharactersNeverSplitsOne) {
  // Two characters here are six bytes, so a count taken as bytes would break the first one. A
  // count beyond the end returns the whole text.
  EXPECT_EQ(FirstCharacters("打印机", 2), "打印");
  EXPECT_EQ(FirstCharacters("ab", 5), "ab");
}

}  // namespace
}  // namespace pravik
