// Our XPM decoder on its own: the colour forms the format allows decode to the right pixels, the
// game's pictures need every one of their lines, and a picture that cannot be read, hostile
// header numbers and pictures cut short above all, decodes to nothing without reading a byte
// outside the lines it was given (each line here sits in an allocation of its own, so under
// AddressSanitizer such a read faults).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/assets.h"
#include "draw/raster/image.h"
#include "draw/raster/xpm.h"
#include "tests/exact_lines.h"
#include "tests/game_pictures.h"

namespace kurpo::testing {
namespace {

// Two characters to a pixel, every length of hexadecimal colour, a colour line with more keys
// than the colour one, and "None" in any case.
TEST(XpmDecode, DecodesEveryColourFormOfThePlainKind) {
  const ExactLines xpm = {
      "3 2 5 2",   "aa c #F80",          "ab c #123456", "ba m white c #ABCDEF012",
      "bb c NONE", "b. c #FEDCBA987654", "aaabba",       "bbb.aa",
  };
  std::vector<uint8_t> clear;
  const Image image = DecodeXpmImage(xpm.span(), &clear);
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels,
            (std::vector<uint32_t>{0xFF8800, 0x123456, 0xABDE01, 0x000000, 0xFEBA76, 0xFF8800}));
  EXPECT_EQ(clear, (std::vector<uint8_t>{0, 0, 0, 1, 0, 0}));
}

// The header's words may be spaced by any run of blanks and tabs, and a number may have leading
// zeros; lines after the last row are not the picture's and are left alone.
TEST(XpmDecode, ReadsTheHeaderWhateverItsSpacing) {
  const std::string_view headers[] = {"2 1 2 1", "  2\t1  2 1 ", "02 001 2 01"};
  for (const std::string_view header : headers) {
    const ExactLines xpm = {header, "a c #010203", "b c None", "ba", "an extension line"};
    std::vector<uint8_t> clear;
    const Image image = DecodeXpmImage(xpm.span(), &clear);
    ASSERT_EQ(image.width, 2) << header;
    ASSERT_EQ(image.height, 1) << header;
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0x000000, 0x010203})) << header;
    EXPECT_EQ(clear, (std::vector<uint8_t>{1, 0})) << header;
  }
}

struct RefusedCase {
  const char* name;
  std::vector<std::string_view> lines;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.name;
}

// The one row a full-sized picture of four characters a pixel needs.
const std::string kFullWidthRow = [] {
  std::string row;
  for (int x = 0; x < 4096; ++x)
    row += "abcd";
  return row;
}();

class XpmRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(XpmRefused, DecodesToNothing) {
  const ExactLines xpm(GetParam().lines);
  std::vector<uint8_t> clear = {1, 2, 3};
  const Image image = DecodeXpmImage(xpm.span(), &clear);
  EXPECT_EQ(image.width, 0);
  EXPECT_EQ(image.height, 0);
  EXPECT_TRUE(image.pixels.empty());
  EXPECT_TRUE(clear.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, XpmRefused,
    ::testing::Values(
        // Lines that are not there.
        RefusedCase{"NoLines", {}},
        RefusedCase{"MoreColoursThanLines", {"1 1 3 1", "a c #000000", "b c #FFFFFF"}},
        RefusedCase{"NoLineLeftForTheRow", {"1 1 2 1", "a c #000000", "b c #FFFFFF"}},
        RefusedCase{"MoreRowsThanLines", {"1 3 1 1", "a c #000000", "a", "a"}},
        RefusedCase{"ColoursBeyondMemory", {"1 1 2147483647 1", "a c #000000", "a"}},
        RefusedCase{"AFullSizedPictureCutShort",
                    {"4096 4096 1 4", "abcd c #000000", kFullWidthRow}},
        // Lines too short for what the header says.
        RefusedCase{"FiveCharactersAPixel", {"1 1 1 5", "aaaaa c #000000", "aaaaa"}},
        RefusedCase{"CharactersPerPixelLongerThanTheColourLine", {"1 1 1 4", "abc", "abcd"}},
        RefusedCase{"ARowShortByOneByte", {"2 1 1 2", "ab c #000000", "aba"}},
        RefusedCase{"ARowTooShort", {"2 2 1 1", "a c #000000", "aa", "a"}},
        // Header numbers out of range, or not numbers at all.
        RefusedCase{"NoHeaderNumbers", {"two by two", "a c #000000", "aa", "aa"}},
        RefusedCase{"NoWidth", {"0 2 1 1", "a c #000000", "", ""}},
        RefusedCase{"ThreeNumbers", {"1 1 1", "a c #000000", "a"}},
        RefusedCase{"WidthPastAWord", {"4294967297 1 1 1", "a c #000000", "a"}},
        RefusedCase{"HeightPastAWord", {"1 4294967297 1 1", "a c #000000", "a"}},
        RefusedCase{"ColoursPastAWord", {"1 1 4294967297 1", "a c #000000", "a"}},
        RefusedCase{"CharactersPastAWord", {"1 1 1 4294967297", "a c #000000", "a"}},
        RefusedCase{"SidesWhoseProductWraps", {"65536 65536 1 1", "a c #000000", "a"}},
        RefusedCase{"SidesAndCharactersWhoseProductWraps",
                    {"2147483647 2147483647 1 4", "abcd c #000000", "abcd"}},
        RefusedCase{"ANegativeWidth", {"-1 1 1 1", "a c #000000", "a"}},
        RefusedCase{"NegativeCharactersPerPixel", {"1 1 1 -1", "a c #000000", "a"}},
        RefusedCase{"ALeadingPlus", {"+1 1 1 1", "a c #000000", "a"}},
        RefusedCase{"TrailingJunkOnANumber", {"1 1 1 1x", "a c #000000", "a"}},
        RefusedCase{"AWordAfterTheNumbers", {"1 1 1 1 x", "a c #000000", "a"}},
        RefusedCase{"AHexadecimalNumber", {"0x1 1 1 1", "a c #000000", "a"}},
        // Colours that cannot be read.
        RefusedCase{"AColourByName", {"2 1 1 1", "a c white", "aa"}},
        RefusedCase{"AColourWithoutTheColourKey", {"2 1 1 1", "a m #000000", "aa"}},
        RefusedCase{"AColourOfBadDigits", {"2 1 1 1", "a c #00GG00", "aa"}},
        RefusedCase{"ACodeNoColourLineGives", {"2 2 1 1", "a c #000000", "aa", "ab"}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(XpmDecode, ALineThatIsNotThereIsRefused) {
  const char* const xpm[] = {"1 1 1 1", nullptr, "a"};
  EXPECT_EQ(DecodeXpmImage(xpm).width, 0);
}

// The accessors give each picture with its own count of lines, and the decoder goes by that
// count: without its last row a picture is refused rather than completed from what lies beyond.
TEST(XpmDecode, TheGamesPicturesNeedEveryOneOfTheirLines) {
  for (const auto& picture : GamePictures()) {
    EXPECT_GT(DecodeXpmImage(picture.xpm).width, 0) << picture.name;
    EXPECT_EQ(DecodeXpmImage(picture.xpm.first(picture.xpm.size() - 1)).width, 0) << picture.name;
  }
}

TEST(XpmDecode, TheIconHasClearPixelsAndTheSheetsHaveNone) {
  std::vector<uint8_t> clear;
  DecodeXpmImage(assets::WindowIcon(), &clear);
  EXPECT_GT(std::count(clear.begin(), clear.end(), 1), 0);
  DecodeXpmImage(assets::EnemySheet(), &clear);
  EXPECT_EQ(std::count(clear.begin(), clear.end(), 1), 0);
}

}  // namespace
}  // namespace kurpo::testing
