// HTML, XML and JSON exports: exact lines, pictures beside the HTML file, well-formed XML,
// JSON that parses; and every shared fixture table through every text writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "export/jpeg_codec.h"
#include "export/markup.h"
#include "export/picture.h"
#include "export/text_writers.h"
#include "model/code_page.h"
#include "tests/export_writer_support.h"
#include "tests/support/fixture_paths.h"
#include "tests/xml_wellformed.h"

namespace tessaly {
namespace {

using nlohmann::json;
using testing::ExportTable;
using testing::FileLines;
using testing::ReadWholeFile;
namespace fx = tessaly::fixture;

// Writes the low 16 bits of v little-endian at offset at, low byte first: 88 becomes bytes 0x58,
// 0x00. The string must already be long enough, because operator[] does no bounds check. Bits
// above 16 are dropped by the char casts.
void Put16(std::string& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
// Writes the low half and then the high half through Put16, which gives four little-endian bytes.
// 88 becomes 0x58 00 00 00.
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A 24-bit bottom-up bitmap, with or without the "BM" file header.
std::string Bitmap(std::int32_t width, std::int32_t height, bool fileHeader = true) {
  // Each 24-bit pixel row is padded to a multiple of four bytes. Width 2 gives 6 bytes, rounded to
  // 8; width 5 gives 15, rounded to 16.
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
  // The 40-byte info header starts zeroed, so the fields not written below, such as the colour
  // count at offset 32, stay 0. Every pixel byte is 0x7F.
  std::string dib = std::string(40, '\0') + std::string(stride * static_cast<std::uint32_t>(height), '\x7F');
  Put32(dib, 0, 40);
  Put32(dib, 4, static_cast<std::uint32_t>(width));
  Put32(dib, 8, static_cast<std::uint32_t>(height));
  Put16(dib, 12, 1);
  Put16(dib, 14, 24);
  Put32(dib, 16, 0);
  // The bare DIB feeds the BareDib, TopDownDib, AbsurdWidth and MostNegativeHeight cases, which
  // then patch its header fields.
  if (!fileHeader) return dib;
  // The file header puts the whole blob size at offset 2 and the pixel offset at 10. The pixel
  // offset is 54 = 14 + 40 because there is no palette. For Bitmap(2, 3) the DIB is 40 + 8 * 3 =
  // 64 bytes, so the size field holds 78.
  std::string file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, static_cast<std::uint32_t>(14 + dib.size()));
  Put32(file, 10, 54);
  return file + dib;
}

// An 8-bit bare DIB with a two-colour palette.
std::string PaletteDib() {
  // The blob holds a 40-byte header, two 4-byte palette entries and 8 pixel bytes. The 8 pixel
  // bytes are a width of 3 at 8 bits, padded to a stride of 4, over 2 rows.
  std::string dib(40 + 8 + 4 * 2, '\0');
  Put32(dib, 0, 40);
  Put32(dib, 4, 3);
  Put32(dib, 8, 2);
  Put16(dib, 12, 1);
  Put16(dib, 14, 8);
  // Offset 32 holds the palette colour count. Palette entry 0 sits at 40 and stays zero; entry 1
  // sits at 44.
  Put32(dib, 32, 2);
  Put32(dib, 44, 0x00FF0000);  // entry 1: red
  // Pixel data starts at 48 = 40 + 8. This sets the first pixel to palette index 1, and every
  // other pixel keeps index 0.
  dib[48] = 1;
  return dib;
}

// Encodes a real JPEG whose callback fills row y with width * 3 RGB bytes in a pattern that wraps
// at 256. The encoder's result is dereferenced without a check, so every caller relies on encoding
// succeeding.
std::string Jpeg(std::int32_t width, std::int32_t height) {
  return *EncodeJpeg(width, height, [&](std::int32_t y, std::uint8_t* rgb) {
    for (std::int32_t x = 0; x < width * 3; ++x) rgb[x] = static_cast<std::uint8_t>(x * 40 + y);
  });
}

// Builds an 88-byte metafile header. It holds type 1 and header size 88, the frame's right and
// bottom edges at offsets 32 and 36, a fixed signature at 40 and the declared total size at 48.
// The Pictures cases expect a frame of 2540 by 5080 to come out as 96 by 192 pixels.
std::string EnhancedMetafile(std::int32_t frameRight, std::int32_t frameBottom, std::uint32_t totalSize = 88) {
  std::string b(88, '\0');
  Put32(b, 0, 1);
  Put32(b, 4, 88);
  Put32(b, 32, static_cast<std::uint32_t>(frameRight));
  Put32(b, 36, static_cast<std::uint32_t>(frameBottom));
  Put32(b, 40, 0x464D4520);
  Put32(b, 48, totalSize);
  return b;
}

// Builds an 18-byte metafile header. The size at offset 6 counts 16-bit words, so 9 words cover
// exactly these 18 bytes with no records after them.
std::string WmfHeader(std::uint32_t words) {
  std::string b(18, '\0');
  Put16(b, 0, 1);
  Put16(b, 2, 9);
  Put16(b, 4, 0x300);
  Put32(b, 6, words);
  return b;
}

// A 22-byte placeable prefix comes before a bare 9-word header. The box's right and bottom edges
// are 192 and 96 at offsets 10 and 12, with 96 units per inch at 14. The left and top edges stay
// 0.
std::string PlaceableMetafile(bool goodChecksum) {
  std::string b(22, '\0');
  Put32(b, 0, 0x9AC6CDD7);
  Put16(b, 10, 192);
  Put16(b, 12, 96);
  Put16(b, 14, 96);
  std::uint32_t sum = 0;
  // The checksum is the XOR of the ten little-endian words in bytes 0..19. The bad variant flips
  // its low bit, which PlaceableBadChecksum expects to be refused.
  for (std::size_t at = 0; at < 20; at += 2)
    sum ^= static_cast<std::uint8_t>(b[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
  Put16(b, 20, goodChecksum ? sum : sum ^ 1);
  return b + WmfHeader(9);
}

// The header declares 9 + 5 + 3 = 17 words, which is 34 bytes = 18 + 10 + 6. One 5-word record
// carries the extent with y before x, and a 3-word record closes the file. The case expects 120 by
// 50.
std::string PlainMetafile() {
  std::string record(10, '\0');
  Put32(record, 0, 5);
  Put16(record, 4, 0x020C);
  Put16(record, 6, 50);   // y extent
  Put16(record, 8, 120);  // x extent
  std::string end(6, '\0');
  Put32(end, 0, 3);
  return WmfHeader(9 + 5 + 3) + record + end;
}

// One recognition case. A refused blob expects PictureKind::None with a size of 0 by 0, so the
// size is checked even on failure. The name labels the test instance.
struct PictureCase {
  const char* name;
  std::string bytes;
  PictureKind kind;
  std::int32_t width;
  std::int32_t height;
};

class Pictures : public ::testing::TestWithParam<PictureCase> {};

// Checks kind, width and height separately, so a blob recognised with the wrong size still fails.
TEST_P(Pictures, AreRecognisedOrRefused) {
  const PictureInfo info = RecognisePicture(GetParam().bytes);
  EXPECT_EQ(info.kind, GetParam().kind);
  EXPECT_EQ(info.width, GetParam().width);
  EXPECT_EQ(info.height, GetParam().height);
}

// Overwrites the signed height at offset 8 of a bare DIB. 0xFFFFFFFF is -1, a top-down image,
// which the TopDownDib case expects to read as height 1. 0x80000000 is the most negative int32,
// whose magnitude does not fit, and that case expects refusal.
std::string WithHeight(std::string dib, std::uint32_t height) {
  Put32(dib, 8, height);
  return dib;
}

// The accepted blobs come first, then the refused ones. TruncatedPixels cuts Bitmap(4, 4), which
// needs 54 + 4 rows * 12 bytes = 102 bytes, down to 101. The JPEG cases give a valid start marker
// followed by noise, and a real JPEG cut to 30 bytes.
INSTANTIATE_TEST_SUITE_P(
    Blobs, Pictures,
    ::testing::Values(
        PictureCase{"BitmapFile", Bitmap(2, 3), PictureKind::Bitmap, 2, 3},
        PictureCase{"BareDib", Bitmap(5, 1, false), PictureKind::Bitmap, 5, 1},
        PictureCase{"PaletteDib", PaletteDib(), PictureKind::Bitmap, 3, 2},
        PictureCase{"TopDownDib", WithHeight(Bitmap(1, 1, false), 0xFFFFFFFF), PictureKind::Bitmap, 1, 1},
        PictureCase{"Jpeg", Jpeg(7, 5), PictureKind::Jpeg, 7, 5},
        PictureCase{"EnhancedMetafile", EnhancedMetafile(2540, 5080), PictureKind::EnhancedMetafile, 96, 192},
        PictureCase{"PlaceableMetafile", PlaceableMetafile(true), PictureKind::Metafile, 192, 96},
        PictureCase{"PlainMetafileWithExtent", PlainMetafile(), PictureKind::Metafile, 120, 50},
        PictureCase{"Empty", "", PictureKind::None, 0, 0}, PictureCase{"BmOnly", "BM", PictureKind::None, 0, 0},
        PictureCase{"TruncatedPixels", Bitmap(4, 4).substr(0, 54 + 47), PictureKind::None, 0, 0},
        PictureCase{"AbsurdWidth",
                    [] {
                      // A width of 0x7FFFFFFF makes width * 3 bytes per row exceed 32 bits, while
                      // the blob holds only 4 pixel bytes; the case expects refusal.
                      auto b = Bitmap(1, 1, false);
                      Put32(b, 4, 0x7FFFFFFF);
                      return b;
                    }(),
                    PictureKind::None, 0, 0},
        PictureCase{"MostNegativeHeight", WithHeight(Bitmap(1, 1, false), 0x80000000), PictureKind::None, 0, 0},
        PictureCase{"PaletteLargerThanDepth",
                    [] {
                      // The colour count becomes 100000, more than an 8-bit pixel can index and
                      // far more than the 8 palette bytes present.
                      auto b = PaletteDib();
                      Put32(b, 32, 100000);
                      return b;
                    }(),
                    PictureKind::None, 0, 0},
        PictureCase{"PixelOffsetPastEnd",
                    [] {
                      // Bitmap(1, 1) is 58 bytes. Pointing the pixel offset at 0xFFFFFFF0 puts the
                      // pixels far past the end of the blob.
                      auto b = Bitmap(1, 1);
                      Put32(b, 10, 0xFFFFFFF0);
                      return b;
                    }(),
                    PictureKind::None, 0, 0},
        PictureCase{"JpegMarkerThenNoise", std::string("\xFF\xD8\xFF\xE0garbage-garbage", 19), PictureKind::None, 0, 0},
        PictureCase{"TruncatedJpeg", Jpeg(7, 5).substr(0, 30), PictureKind::None, 0, 0},
        PictureCase{"MetafileLongerThanBlob", EnhancedMetafile(2540, 2540, 5000), PictureKind::None, 0, 0},
        PictureCase{"PlaceableBadChecksum", PlaceableMetafile(false), PictureKind::None, 0, 0},
        PictureCase{"PlainMetafileWithoutExtent", WmfHeader(9), PictureKind::None, 0, 0},
        PictureCase{"Text", "just a memo text", PictureKind::None, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// SavePicture names files pic<first>_<second> in the given directory. With a last argument of 0 a
// bitmap is written byte for byte as .bmp. With 1, both a BM file and a bare palette DIB are
// written as .jpg, and that JPEG's decoded size must equal the size reported in info.
TEST(PictureFiles, BitmapsBecomeJpegWhenAsked) {
  testing::ScratchDir dir;
  const auto kept = SavePicture(Bitmap(2, 2), dir.Path(), 4, 7, 0);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->path, dir / "pic4_7.bmp");
  EXPECT_EQ(ReadWholeFile(kept->path), Bitmap(2, 2));
  // Both bitmaps save to the same pic1_2.jpg, so the second pass overwrites the first and is
  // checked on its own.
  for (const std::string& bitmap : {Bitmap(2, 2), PaletteDib()}) {
    const auto converted = SavePicture(bitmap, dir.Path(), 1, 2, 1);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->path, dir / "pic1_2.jpg");
    const auto size = JpegSize(ReadWholeFile(converted->path));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, converted->info.width);
    EXPECT_EQ(size->height, converted->info.height);
  }
  // Metafiles cannot be drawn here and stay as they are.
  const auto metafile = SavePicture(EnhancedMetafile(2540, 2540), dir.Path(), 1, 3, 1);
  ASSERT_TRUE(metafile);
  EXPECT_EQ(metafile->path, dir / "pic1_3.emf");
  // A blob that is not recognised gives an empty result instead of a file.
  EXPECT_FALSE(SavePicture("text", dir.Path(), 1, 4, 1));
}

struct EscapeCase {
  const char* name;
  std::string in;
  std::string out;
};

class MarkupEscapes : public ::testing::TestWithParam<EscapeCase> {};

// Line ends become the &car; and &ret; entities that the XML export declares in kEntityLines. The
// pipe and the listed high bytes get named entities. Any other byte, such as 0xE9, a tab or a
// semicolon, is copied unchanged.
TEST_P(MarkupEscapes, AsTheTableSays) { EXPECT_EQ(EscapeMarkup(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(Table, MarkupEscapes,
                         ::testing::Values(EscapeCase{"LineEnds", "a\nb\rc", "a&car;b&ret;c"},
                                           EscapeCase{"Quotes", "\"'", "&quot;&apos;"},
                                           EscapeCase{"Markup", "<&>|", "&lt;&amp;&gt;&brvbar;"},
                                           EscapeCase{"AnsiSymbols", "\x99\xA9\xB0\xB6", "&trade;&copy;&deg;&para;"},
                                           EscapeCase{"OthersCopied", "caf\xE9\t;", "caf\xE9\t;"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The std::string built with length 3 keeps the leading NUL; a bare literal would stop at it.
// Bytes 00 FF FE give 24 bits and therefore four characters with no padding.
TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
  for (const auto& [in, out] : vectors) EXPECT_EQ(Base64Encode(in), out) << in;
  EXPECT_EQ(Base64Encode(std::string("\0\xFF\xFE", 3)), "AP/+");
}

// Picture files are named pic<row>_<field>, where the field count starts at 1 and leaves out the #
// column, so row 1's Pic cell is pic1_3. A NULL cell becomes &nbsp without a semicolon, and byte
// 0x01 becomes &#1;. A blob that is no picture is written as its text and produces no file.
TEST(HtmlExport, LinesCellsAndPictures) {
  const std::string jpeg = Jpeg(3, 2);
  ExportTable table({fx::MakeField("ID", fx::type::kInteger), fx::MakeField("Name", fx::type::kString, 0, 10),
                     fx::MakeField("Pic", fx::type::kBlob, fx::subtype::kGraphic)},
                    {{std::int64_t{15}, fx::NullValue(), fx::BlobValue(Bitmap(2, 2))},
                     {std::int64_t{7}, fx::TextValue("x<y"), fx::BlobValue(jpeg)},
                     {std::int64_t{8}, fx::TextValue("\x01"), fx::BlobValue("not a picture")}});
  // The header text is written after the table as a <p> paragraph.
  table.settings.headerToExport = "H";
  // The job gives an empty column list and expression, so every column and every row is exported;
  // the two -1 values are passed as given.
  const ExportJob job{table.PathOf("out.html"), "", "", -1, -1};
  ExportToHTML(table.Host(), job, table.Data());
  // The img src attributes use the absolute path of the scratch directory, so the expectation has
  // to be built from it at run time.
  const std::string dir = std::filesystem::absolute(table.Dir().Path()).string();
  const std::vector<std::string> expected = {
      "<html>",
      "<head>",
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">",
      "<meta name=\"GENERATOR\" content=\"Tessaly\">",
      "<title>Tessaly</title>",
      "</head>",
      "",
      "<body>",
      "",
      "<table border=\"1\">",
      "  <tr>",
      "    <td align=\"center\"><b>#</b></td>",
      "    <td align=\"center\"><b>ID</b></td>",
      "    <td align=\"center\"><b>Name</b></td>",
      "    <td align=\"center\"><b>Pic</b></td>",
      "  </tr>",
      "  <tr>",
      "    <td align=\"right\">1</td>",
      "    <td align=\"right\">15</td>",
      "    <td>&nbsp</td>",
      "    <td><img src=\"" + dir + "/pic1_3.bmp\" width=\"2\" height=\"2\"></td>",
      "  </tr>",
      "  <tr>",
      "    <td align=\"right\">2</td>",
      "    <td align=\"right\">7</td>",
      "    <td>x&lt;y</td>",
      "    <td><img src=\"" + dir + "/pic2_3.jpg\" width=\"3\" height=\"2\"></td>",
      "  </tr>",
      "  <tr>",
      "    <td align=\"right\">3</td>",
      "    <td align=\"right\">8</td>",
      "    <td>&#1;</td>",
      "    <td>not a picture</td>",
      "  </tr>",
      "</table>",
      "",
      "<p>H</p>",
      "</body>",
      "</html>"};
  EXPECT_EQ(FileLines(job.fileName), expected);
  EXPECT_EQ(ReadWholeFile(table.Dir() / "pic1_3.bmp"), Bitmap(2, 2));
  EXPECT_EQ(ReadWholeFile(table.Dir() / "pic2_3.jpg"), jpeg);
  // The row 3 blob is not recognised, so no picture file may appear for it.
  EXPECT_FALSE(std::filesystem::exists(table.Dir() / "pic3_3.bmp"));
}

TEST(HtmlExport, StructureGridAlignsColumnsZeroAndThree) {
  ExportTable table({fx::MakeField("ID", fx::type::kInteger)}, {{std::int64_t{1}}});
  const ExportJob job{table.PathOf("s.html"), "", "", -1, -1};
  ExportToHTML(table.Host(), job, table.Structure());
  const std::vector<std::string> lines = FileLines(job.fileName);
  const std::size_t firstDataRow = 10 + 2 + static_cast<std::size_t>(table.Structure().ColCount());
  EXPECT_EQ(lines.at(firstDataRow + 1).rfind("    <td align=\"right\">", 0), 0u);
  EXPECT_EQ(lines.at(firstDataRow + 2).rfind("    <td>", 0), 0u);
  EXPECT_EQ(lines.at(firstDataRow + 4).rfind("    <td align=\"right\">", 0), 0u);
}

// The expected .xsl text. Each entry is written followed by CRLF, so the final empty entry makes
// the file end in two CRLF pairs.
const std::vector<std::string> kStylesheetLines = {"<?xml version=\"1.0\"?>",
                                                   "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\">",
                                                   "  <xsl:template match=\"/\">",
                                                   "    <xsl:apply-templates/>",
                                                   "  </xsl:template>",
                                                   "",
                                                   "  <xsl:template match=\"DATAPACKET\">",
                                                   "    <table border=\"1\">",
                                                   "    <xsl:apply-templates select=\"METADATA/FIELDS\"/>",
                                                   "    <xsl:apply-templates select=\"ROWDATA/ROW\"/>",
                                                   "    </table>",
                                                   "  </xsl:template>",
                                                   "",
                                                   "  <xsl:template match=\"FIELDS\">",
                                                   "    <tr>",
                                                   "    <xsl:apply-templates/>",
                                                   "    </tr>",
                                                   "  </xsl:template>",
                                                   "",
                                                   "  <xsl:template match=\"FIELD\">",
                                                   "    <th>",
                                                   "    <xsl:value-of select=\"@fieldname\"/>",
                                                   "    </th>",
                                                   "  </xsl:template>",
                                                   "",
                                                   "  <xsl:template match=\"ROWDATA/ROW\">",
                                                   "    <tr>",
                                                   "    <xsl:for-each select=\"@*\">",
                                                   "      <td>",
                                                   "      <xsl:value-of/>",
                                                   "      </td>",
                                                   "    </xsl:for-each>",
                                                   "    </tr>",
                                                   "  </xsl:template>",
                                                   "",
                                                   "</xsl:stylesheet>",
                                                   ""};

// An internal DTD declares every named entity that EscapeMarkup emits, so a parser accepts them.
// car and ret go through &#38;, the ampersand, so they expand to numeric LF and CR references
// instead of raw line breaks.
const std::vector<std::string> kEntityLines = {
    "<!DOCTYPE DATAPACKET [",        "  <!ENTITY car \"&#38;#10;\">", "  <!ENTITY ret \"&#38;#13;\">",
    "  <!ENTITY brvbar \"&#124;\">", "  <!ENTITY trade \"&#8482;\">", "  <!ENTITY copy \"&#169;\">",
    "  <!ENTITY deg \"&#176;\">",    "  <!ENTITY para \"&#182;\">",   "]>"};

// Concatenates the parts in order to build one expected file from the shared header and entity
// blocks.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The second column name holds a quote and a '<' to test attribute escaping. The memo holds ']]>'
// and byte 0x02, and the string holds byte 0x01 and a CRLF. Tail follows the blob column, which
// changes how it is written.
class XmlExport : public ::testing::Test {
 protected:
  XmlExport()
      : table_({fx::MakeField("ID", fx::type::kInteger), fx::MakeField("Na\"me<", fx::type::kString, 0, 20),
                fx::MakeField("Notes", fx::type::kBlob, fx::subtype::kMemo),
                fx::MakeField("Tail", fx::type::kString, 0, 10)},
               {{std::int64_t{1}, fx::TextValue("a&b|c\x01\r\nd"), fx::BlobValue("memo ]]> end\x02"),
                 fx::TextValue("t\"x")}}) {
    // The export turns this into '<!-- H- -x -->', because XML comments may not contain two
    // hyphens in a row.
    table_.settings.headerToExport = "H--x";
  }
  // Every export is checked for well-formedness before its CRLF-separated lines are returned, so
  // each test also covers that.
  std::vector<std::string> Export(const std::string& colList) {
    const ExportJob job{table_.PathOf("out.xml"), colList, "", -1, -1};
    ExportToXML(table_.Host(), job, table_.Data());
    const std::string bytes = ReadWholeFile(job.fileName);
    EXPECT_EQ(testing::XmlWellFormednessError(bytes), "");
    return testing::CrLfLines(bytes);
  }
  ExportTable table_;
};

// The stylesheet is written beside the XML as out.xsl, which the xml-stylesheet line names.
TEST_F(XmlExport, StylesheetIsExactlyTheFixedText) {
  Export("");
  EXPECT_EQ(ReadWholeFile(table_.Dir() / "out.xsl"), [] {
    std::string text;
    for (const std::string& line : kStylesheetLines) text += line + "\r\n";
    return text;
  }());
}

// The first ROW holds the column names. Columns before the first blob column are attributes, while
// that column and every later one become child elements. The memo goes into CDATA, split around
// ']]>'. Tail is written quoted. Bytes 0x01 and 0x02 become '?', and CR LF becomes &ret;&car;.
TEST_F(XmlExport, BlobColumnTurnsTheFollowingColumnsIntoElements) {
  const std::vector<std::string> expected =
      Joined({{"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
               "<?xml-stylesheet type=\"text/xsl\" href=\"out.xsl\"?>", "<!-- H- -x -->"},
              kEntityLines,
              {"<DATAPACKET Version=\"2.0\">",
               "<METADATA>",
               "  <FIELDS>",
               "   <FIELD fieldname=\"#\" attrname=\"COL1\" />",
               "   <FIELD fieldname=\"ID\" attrname=\"COL2\" />",
               "   <FIELD fieldname=\"Na&quot;me&lt;\" attrname=\"COL3\" />",
               "   <FIELD fieldname=\"Notes\" attrname=\"COL4\" />",
               "   <FIELD fieldname=\"Tail\" attrname=\"COL5\" />",
               "  </FIELDS>",
               "</METADATA>",
               "<ROWDATA>",
               "<ROW",
               " COL1=\"#\"",
               " COL2=\"ID\"",
               " COL3=\"Na&quot;me&lt;\"",
               " >",
               " <COL4><![CDATA[Notes]]></COL4>",
               " <COL5>\"Tail\"</COL5>",
               "</ROW>",
               "<ROW",
               " COL1=\"1\"",
               " COL2=\"1\"",
               " COL3=\"a&amp;b&brvbar;c?&ret;&car;d\"",
               " >",
               " <COL4><![CDATA[memo ]]]]><![CDATA[> end?]]></COL4>",
               " <COL5>\"t&quot;x\"</COL5>",
               "</ROW>",
               "</ROWDATA></DATAPACKET>"}});
  EXPECT_EQ(Export(""), expected);
}

// With the record number off and the list '2;', only the Name column remains, yet its attribute
// keeps the name COL3. With no blob column in the row, each ROW closes itself with '/>', and the
// column-name row is still written.
TEST_F(XmlExport, RowsWithoutBlobsCloseTheirStartTag) {
  table_.settings.addHeaderToExport = false;
  table_.Host().includeRecordNumber = false;
  const std::vector<std::string> lines = Export("2;");
  // These are the last seven lines: two self-closing rows of three lines each, plus the closing
  // tags.
  const std::vector<std::string> tail(lines.end() - 7, lines.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"<ROW", " COL3=\"Na&quot;me&lt;\"", "/>", "<ROW",
                                      " COL3=\"a&amp;b&brvbar;c?&ret;&car;d\"", "/>", "</ROWDATA></DATAPACKET>"}));
}

// UTF-16LE output must have an even byte count. It is checked for well-formedness on its raw
// bytes.
TEST_F(XmlExport, Utf16IsWellFormedToo) {
  table_.settings.exportCodePage = ExportCodePage::Utf16LE;
  const ExportJob job{table_.PathOf("u.xml"), "", "", -1, -1};
  ExportToXML(table_.Host(), job, table_.Data());
  const std::string bytes = ReadWholeFile(job.fileName);
  EXPECT_EQ(bytes.size() % 2, 0u);
  EXPECT_EQ(testing::XmlWellFormednessError(bytes), "");
}

// Every exported JSON starts with '[', so a zero second byte marks UTF-16LE, which is converted to
// UTF-8 before parsing. json::parse throws on malformed text, and callers wrap this function in
// EXPECT_NO_THROW.
json ParseJsonFile(const std::string& path) {
  std::string bytes = ReadWholeFile(path);
  // JSON files start with no byte-order mark: UTF-16 shows in the zero high bytes.
  EXPECT_NE(bytes.rfind("\xFF\xFE", 0), 0u);
  EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
  // The size check stops bytes[1] from being read when the file has fewer than two bytes.
  if (bytes.size() > 1 && bytes[1] == '\0') bytes = ConvertCharset(bytes, "UTF-16LE", "UTF-8");
  return json::parse(bytes);
}

// The first row covers every field type with escapes and a non-UTF-8 byte. The second row is NULL
// everywhere except Last.
class JsonExport : public ::testing::Test {
 protected:
  JsonExport()
      : table_({fx::MakeField("Name", fx::type::kString, 0, 30), fx::MakeField("Amount", fx::type::kFloat),
                fx::MakeField("Born", fx::type::kDate), fx::MakeField("At", fx::type::kTimeStamp),
                fx::MakeField("T", fx::type::kTime), fx::MakeField("Notes", fx::type::kBlob, fx::subtype::kMemo),
                fx::MakeField("Bin", fx::type::kBlob, fx::subtype::kBinary),
                fx::MakeField("Last", fx::type::kString, 0, 5)},
               {{fx::TextValue("q\"b\\s\x01 caf\xE9"), 1.5, fx::DateValue(1999, 12, 31),
                 fx::StampValue(2024, 11, 5, 16, 42, 10), fx::TimeValue(18, 0, 0), fx::BlobValue("hi"),
                 fx::BlobValue(std::string("\0\xFF", 2)), fx::TextValue("z")},
                {fx::NullValue(), fx::NullValue(), fx::NullValue(), fx::NullValue(), fx::NullValue(), fx::NullValue(),
                 fx::NullValue(), fx::TextValue("last")}}) {}

  // The expression is passed to the row test set by a test. Each export must parse as JSON before
  // its lines are returned.
  std::vector<std::string> Export(const std::string& colList, const std::string& expression = "") {
    const ExportJob job{table_.PathOf("out.json"), colList, expression, -1, -1};
    ExportToJSON(table_.Host(), job, table_.Data());
    EXPECT_NO_THROW(ParseJsonFile(job.fileName));
    return FileLines(job.fileName);
  }
  ExportTable table_;
};

TEST_F(JsonExport, MembersDatesBlobsAndEscapes) {
  const std::vector<std::string> expected = {
      "[",
      "  { \"RecNo\": \"0\", \"Name\": \"Name\", \"Amount\": \"Amount\", \"Born\": \"Born\", \"At\": \"At\", \"T\": "
      "\"T\", "
      "\"Notes\": \"Notes\", \"Bin\": \"Bin\", \"Last\": \"Last\" },",
      "  { \"RecNo\": \"1\", \"Name\": \"q\\\"b\\\\s\\u0001 caf\xC3\xA9\", \"Amount\": \"1.5\", \"Born\": "
      "\"1999-12-31\", "
      "\"At\": \"2024-11-05T16:42:10.000Z\", \"T\": \"T18:00:00.000Z\", \"Notes\": \"aGk=\", \"Bin\": \"AP8=\", "
      "\"Last\": \"z\" },",
      "  { \"RecNo\": \"2\", \"Name\": null, \"Amount\": null, \"Born\": null, \"At\": null, \"T\": null, \"Notes\": "
      "null, "
      "\"Bin\": null, \"Last\": \"last\" }",
      "]"};
  EXPECT_EQ(Export(""), expected);
  const json parsed = ParseJsonFile(table_.PathOf("out.json"));
  EXPECT_EQ(parsed.at(1).at("Name"), "q\"b\\s\x01 caf\xC3\xA9");
}

// The list '1;2;' keeps Name and Amount, and no member or object ends with a trailing comma. The
// row test then drops row 2, and the comma check still holds: 'z' ends the array without a comma,
// so commas follow the rows actually written.
TEST_F(JsonExport, LastMemberAndLastObjectHaveNoComma) {
  table_.Host().includeRecordNumber = false;
  EXPECT_EQ(Export("1;2;"),
            (std::vector<std::string>{"[", "  { \"Name\": \"Name\", \"Amount\": \"Amount\" },",
                                      "  { \"Name\": \"q\\\"b\\\\s\\u0001 caf\xC3\xA9\", \"Amount\": \"1.5\" },",
                                      "  { \"Name\": null, \"Amount\": null }", "]"}));
  // The row test is given the row index and the expression, and here ignores the expression and
  // rejects only row 2.
  table_.Host().SetRowTest([](std::int32_t row, const std::string&) { return row != 2; });
  const std::vector<std::string> filtered = Export("8;", "not last");
  EXPECT_EQ(filtered, (std::vector<std::string>{"[", "  { \"Last\": \"Last\" },", "  { \"Last\": \"z\" }", "]"}));
}

// A field named like the record-number member, times at midnight and with milliseconds:
// every member is there once and every value reads back whole.
TEST(JsonValues, RecordNumberNeverCollidesAndTimesKeepTheirMilliseconds) {
  // Fields already named RecNo and RecNo_2 push the record-number member to RecNo_3, and each
  // object has 5 + 1 = 6 members. A millisecond of 1 prints as .001. BCD values come back as their
  // exact decimal text, including 18 significant digits.
  ExportTable table({fx::MakeField("RecNo", fx::type::kString, 0, 10), fx::MakeField("RecNo_2", fx::type::kInteger),
                     fx::MakeField("T", fx::type::kTime), fx::MakeField("S", fx::type::kTimeStamp),
                     fx::MakeField("B", fx::type::kBcd, 0, 20)},
                    {{fx::TextValue("a"), std::int64_t{7}, fx::TimeValue(0, 0, 0),
                      fx::StampValue(2001, 2, 3, 4, 5, 6, 789), fx::BcdValue("-912345678901234.56", 20, 4)},
                     {fx::TextValue("b"), std::int64_t{8}, fx::TimeValue(23, 59, 59, 1),
                      fx::StampValue(1899, 12, 30, 12, 0, 0), fx::BcdValue("9999999999999.9999", 20, 4)}});
  const ExportJob job{table.PathOf("n.json"), "", "", -1, -1};
  ExportToJSON(table.Host(), job, table.Data());
  const json parsed = ParseJsonFile(job.fileName);
  ASSERT_EQ(parsed.size(), 3u);
  EXPECT_EQ(parsed.at(1).size(), 6u);
  EXPECT_EQ(parsed.at(1).at("RecNo_3"), "1");
  EXPECT_EQ(parsed.at(1).at("RecNo"), "a");
  EXPECT_EQ(parsed.at(1).at("RecNo_2"), "7");
  EXPECT_EQ(parsed.at(1).at("T"), "T00:00:00.000Z");
  EXPECT_EQ(parsed.at(1).at("S"), "2001-02-03T04:05:06.789Z");
  EXPECT_EQ(parsed.at(1).at("B"), "-912345678901234.56");
  EXPECT_EQ(parsed.at(2).at("T"), "T23:59:59.001Z");
  EXPECT_EQ(parsed.at(2).at("S"), "1899-12-30T12:00:00.000Z");
  EXPECT_EQ(parsed.at(2).at("B"), "9999999999999.9999");
}

TEST_F(JsonExport, Utf8AndUtf16ParseWithTheTextIntact) {
  for (const ExportCodePage codePage : {ExportCodePage::Utf8, ExportCodePage::Utf16LE}) {
    table_.settings.exportCodePage = codePage;
    Export("");
    EXPECT_EQ(ParseJsonFile(table_.PathOf("out.json")).at(1).at("Name"), "q\"b\\s\x01 caf\xC3\xA9");
  }
}

// The export formats the Born date for the table's own locale. The host's other locale, with a
// %d.%m.%Y pattern, cannot read that text back. The export then throws std::runtime_error naming
// the text, row 1 and column 3 (Born), and no JSON is expected.
TEST_F(JsonExport, DateTextTheLocaleCannotReadEndsTheExport) {
  Locale other;
  other.SetShortDatePattern("%d.%m.%Y");
  other.longTimePattern = "%H:%M:%S";
  ExportHost host(table_.Document(), table_.settings, other);
  const ExportJob job{table_.PathOf("bad.json"), "", "", -1, -1};
  try {
    ExportToJSON(host, job, table_.Data());
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "The text \"12/31/1999\" in row 1, column 3 (Born) cannot be read as a date.");
  }
}

// The Structure and General grids are exported as text whatever the field types are. The General
// array has exactly General().RowCount() elements.
TEST_F(JsonExport, OtherGridsAreTextWhateverTheFieldsAre) {
  const ExportJob job{table_.PathOf("s.json"), "", "", -1, -1};
  ExportToJSON(table_.Host(), job, table_.Structure());
  EXPECT_NO_THROW(ParseJsonFile(job.fileName));
  ExportToJSON(table_.Host(), job, table_.Document().General());
  EXPECT_EQ(ParseJsonFile(job.fileName).size(), static_cast<std::size_t>(table_.Document().General().RowCount()));
}

// Every shared fixture through every text writer in three code pages: the JSON parses and
// the XML is well-formed.
TEST(FixtureTables, ThroughEveryTextWriter) {
  // Runs each .dat fixture that has a sibling .expected.json; a missing or malformed expectation
  // makes json::parse throw. Tables whose expectation records an error are skipped, and a recorded
  // password is passed as the command-line password. Four code pages are looped, each over three
  // grids and five writers plus clipboard text.
  const auto dir = testing::SharedFixturesDir();
  // The test is skipped instead of failed when the shared fixture directory cannot be found.
  if (!dir) GTEST_SKIP() << "shared fixtures not found (TESSALY_FIXTURES)";
  testing::ScratchDir out;
  int tables = 0;
  for (const auto& entry : std::filesystem::directory_iterator(*dir)) {
    if (entry.path().extension() != ".dat") continue;
    std::ifstream in(std::filesystem::path(entry.path()).replace_extension(".expected.json"));
    const json expected = json::parse(in);
    if (!expected["error"].is_null()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    Locale locale;
    Settings settings;
    TableDocument document(locale);
    LoadOptions options;
    options.states = RowStates::All();
    if (!expected["password"].is_null()) options.passwords.commandLine = expected["password"];
    const auto error = document.Load(entry.path().string(), options);
    // A load error stops this test at the first failing table, and the message gives the error
    // text.
    ASSERT_FALSE(error.has_value()) << *error;
    ExportHost host(document, settings, locale);
    ++tables;
    for (const ExportCodePage codePage :
         {ExportCodePage::Ansi, ExportCodePage::Oem, ExportCodePage::Utf8, ExportCodePage::Utf16LE}) {
      settings.exportCodePage = codePage;
      for (const GridKind kind : {GridKind::Data, GridKind::Structure, GridKind::General}) {
        const GridModel& grid = document.Grid(kind);
        // Every code page and grid reuses the same base name, so each pass overwrites the previous
        // files and is checked straight after being written.
        const std::string base = (out / entry.path().stem().string()).string();
        ExportJob job{base + ".json", "", "", -1, -1};
        ASSERT_NO_THROW(ExportToJSON(host, job, grid));
        // The code page number is streamed into the failure message so a failing pass can be
        // identified.
        EXPECT_NO_THROW(ParseJsonFile(job.fileName)) << static_cast<int>(codePage);
        job.fileName = base + ".xml";
        ASSERT_NO_THROW(ExportToXML(host, job, grid));
        EXPECT_EQ(testing::XmlWellFormednessError(ReadWholeFile(job.fileName)), "") << static_cast<int>(codePage);
        job.fileName = base + ".html";
        EXPECT_NO_THROW(ExportToHTML(host, job, grid));
        job.fileName = base + ".csv";
        EXPECT_NO_THROW(ExportToCSV(host, job, grid));
        job.fileName = base + ".txt";
        EXPECT_NO_THROW(ExportToText(host, job, grid));
        EXPECT_FALSE(ClipboardText(host, grid).empty());
      }
    }
  }
  // At least 10 tables must have been loaded and exported, so a fixture directory that yields few
  // tables fails instead of passing.
  EXPECT_GE(tables, 10);
}

}  // namespace
}  // namespace tessaly
