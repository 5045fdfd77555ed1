// SPDX-License-Identifier: MIT
// Recognising a file's kind: the SAUCE record first (a generic character type gives way to the
// ArtWorx and iCE Draw extensions), then the extension, then the signature; the width, iCE
// colours and letter spacing the record gives; where the data ends before records, comment
// blocks, stale records and padding. Nothing outside the file is asked for.
#include "formats/file_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/sauce_fixture.h"

namespace formats {
namespace {

using Fields = testsupport::SauceFields;

// Builds small art files in memory as strings and checks what Recognise reports for them. Every
// file goes through Facts, whose reader compares each request with the string's size before
// ReaderOf answers it. One table, KindCase, checks kind, the way it was found and width; the
// other, EndCase, checks where the data ends. The plain tests cover record flags, very short files
// and a comment count that cannot fit. Span makes only a view, so the string must outlive each
// read through it.
std::span<const uint8_t> Span(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// The facts of the bytes, read through a reader that fails the test when asked for anything
// outside them.
FileFacts Facts(const std::string& name, const std::string& bytes) {
  // The reader holds a view of bytes, and the lambda below refers to both by reference; that holds
  // because the reads happen while Recognise runs, before this function returns.
  const sauce::ReadAtFunction inner = ReaderOf(Span(bytes));
  return Recognise(name, bytes.size(), [&](uint64_t offset, std::span<uint8_t> buffer) {
    // An EXPECT rather than an ASSERT, because a function that returns a value cannot use gtest's
    // fatal checks. The read then goes on, and inner cuts it to the bytes there are, so a request
    // too far shows as a failure and not as an overrun.
    EXPECT_LE(offset + buffer.size(), bytes.size()) << "asked beyond the file";
    return inner(offset, buffer);
  });
}

using testsupport::RecordOf;
using testsupport::Tagged;

// The smallest file the ArtWorx signature accepts: 1 + 192 + 4096 = 4289 bytes. One byte less and
// Recognise would not look at the palette at all.
const std::string kArtworxHead = [] {
  std::string head(1 + 192 + 4096, '\0');
  head[0] = 1;
  // The first value of palette entry 7, at byte 22. It is the only one that is not zero, and 42 is
  // within the 6-bit limit of 63, so the palette just passes both checks.
  head[1 + 3 * 7] = 42;  // light grey
  return head;
}();

struct KindCase {
  // Becomes part of the test's name, so it must be unique in its table and hold only letters,
  // digits and underscores.
  std::string label;
  std::string name;
  std::string bytes;
  Kind kind;
  // Checked apart from the kind, since a record, an extension and a signature can each lead to the
  // same kind.
  FoundBy foundBy;
  // The width from the record or the fallback. For a kind with its own header it is not the width
  // that header gives.
  int width;
};

// The table's tests run as Formats/Recognising, so the plain tests below that use the name
// Recognising form a suite of their own.
class Recognising : public testing::TestWithParam<KindCase> {};

TEST_P(Recognising, TheKindAndWidthAreFoundInTheirOrder) {
  const KindCase& c = GetParam();
  const FileFacts facts = Facts(c.name, c.bytes);
  EXPECT_EQ(facts.kind, c.kind) << KindName(facts.kind);
  EXPECT_EQ(facts.foundBy, c.foundBy);
  EXPECT_EQ(facts.width, c.width);
}

// FileType 200 gives a BIN width of 2 * 200 = 400, while FileType 0 gives 0, which is no width,
// and falls back to 160. FileType 1 with TInfo1 80 gives 2 * 80 = 160, not 2. A record whose type
// names no kind still gives its width: type 1, file type 6 leaves x.bin to its extension but sets
// 132 columns. Strings holding a zero byte need their length spelled out, and "\x04" stands apart
// from "1.4" because a hex escape would otherwise take in the 1.
INSTANTIATE_TEST_SUITE_P(
    Formats, Recognising,
    testing::Values(
        KindCase{"AnsExtension", "pic.ans", "hello", Kind::kAnsi, FoundBy::kExtension, 80},
        KindCase{"UpperCaseExtension", "PIC.BIN", "ab", Kind::kBinaryText, FoundBy::kExtension,
                 160},
        KindCase{"DizNfoAscIce", "FILE_ID.DIZ", "x", Kind::kAnsi, FoundBy::kExtension, 80},
        KindCase{"Nfo", "group.nfo", "x", Kind::kAnsi, FoundBy::kExtension, 80},
        KindCase{"PlainTextIsUnknown", "readme.txt", "hello", Kind::kUnknown, FoundBy::kNothing,
                 80},
        KindCase{"NoExtensionNoSignature", "picture", "hello", Kind::kUnknown,
                 FoundBy::kNothing, 80},
        KindCase{"DotInAFolderIsNoExtension", "art.bin/picture", "hello", Kind::kUnknown,
                 FoundBy::kNothing, 80},
        KindCase{"EscapeFirstIsAnsi", "picture", "\x1b[0m", Kind::kAnsi, FoundBy::kSignature,
                 80},
        KindCase{"SauceBinaryTextWidth", "picture", Tagged("abcd", RecordOf(5, 40)),
                 Kind::kBinaryText, FoundBy::kSauce, 80},
        KindCase{"SauceWinsOverExtension", "pic.ans", Tagged("abcd", RecordOf(5, 200)),
                 Kind::kBinaryText, FoundBy::kSauce, 400},
        KindCase{"BinaryTextFileTypeZeroIs160", "x.bin", Tagged("ab", RecordOf(5, 0)),
                 Kind::kBinaryText, FoundBy::kSauce, 160},
        KindCase{"AcidDrawHalfWidthInTInfo1", "x.bin", Tagged("ab", RecordOf(5, 1, 80)),
                 Kind::kBinaryText, FoundBy::kSauce, 160},
        KindCase{"BinWithACharacterRecordTakesItsWidth", "x.bin", Tagged("ab", RecordOf(1, 6, 132)),
                 Kind::kBinaryText, FoundBy::kExtension, 132},
        KindCase{"SauceXBin", "picture", Tagged("XBIN", RecordOf(6, 0)), Kind::kXBin,
                 FoundBy::kSauce, 80},
        KindCase{"XBinSignature", "picture", std::string("XBIN\x1A\x04\x00\x01\x00\x10\x00", 11),
                 Kind::kXBin, FoundBy::kSignature, 80},
        KindCase{"XBinSignatureWantsItsEndOfFileByte", "picture", "XBINxxxxxxx", Kind::kUnknown,
                 FoundBy::kNothing, 80},
        KindCase{"AnsiWidthFromTInfo1", "wide.ans", Tagged("x", RecordOf(1, 1, 220)), Kind::kAnsi,
                 FoundBy::kSauce, 220},
        KindCase{"AnsiWidthZeroIs80", "x.ans", Tagged("x", RecordOf(1, 1, 0)), Kind::kAnsi,
                 FoundBy::kSauce, 80},
        KindCase{"AnsiWidthBeyondAnyPageIs80", "x.ans", Tagged("x", RecordOf(1, 1, 5000)),
                 Kind::kAnsi, FoundBy::kSauce, 80},
        KindCase{"AsciiRecord", "x", Tagged("x", RecordOf(1, 0, 132)), Kind::kAnsi,
                 FoundBy::kSauce, 132},
        KindCase{"GenericRecordGivesWayToAdf", "x.adf", Tagged(kArtworxHead, RecordOf(1, 1, 80)),
                 Kind::kArtworx, FoundBy::kExtension, 80},
        KindCase{"GenericRecordGivesWayToIdf", "x.idf", Tagged("\x04" "1.4", RecordOf(1, 0)),
                 Kind::kIceDraw, FoundBy::kExtension, 80},
        KindCase{"AdfSignature", "picture", kArtworxHead, Kind::kArtworx, FoundBy::kSignature,
                 80},
        KindCase{"AdfSignatureWantsASoundPalette", "picture",
                 [] {
                   std::string s = kArtworxHead;
                   // Byte 5 is the second value of palette entry 1; 64 is one more than a 6-bit
                   // value can be, so this single byte rules the palette out.
                   s[5] = 64;
                   return s;
                 }(),
                 Kind::kUnknown, FoundBy::kNothing, 80},
        KindCase{"AdfSignatureWantsAPalette", "picture",
                 [] {
                   std::string s = kArtworxHead;
                   // Takes away the only value that is not zero. A 1 followed by nothing but zeros
                   // must not pass for ArtWorx.
                   s[1 + 3 * 7] = 0;
                   return s;
                 }(),
                 Kind::kUnknown, FoundBy::kNothing, 80},
        KindCase{"IdfSignature", "picture", "\x04" "1.4rest", Kind::kIceDraw,
                 FoundBy::kSignature, 80},
        KindCase{"IdfOlderSignature", "picture", "\x04" "1.3rest", Kind::kIceDraw,
                 FoundBy::kSignature, 80},
        KindCase{"TundraSignature", "picture", "\x18TUNDRA24", Kind::kTundraDraw,
                 FoundBy::kSignature, 80},
        KindCase{"TundraRecordWidth", "picture", Tagged("\x18TUNDRA24", RecordOf(1, 8, 132)),
                 Kind::kTundraDraw, FoundBy::kSauce, 132},
        KindCase{"PcBoardRecord", "picture", Tagged("@X1Fhi", RecordOf(1, 4)), Kind::kPcBoard,
                 FoundBy::kSauce, 80},
        KindCase{"PcBoardExtension", "bbs.PCB", "@X1Fhi", Kind::kPcBoard, FoundBy::kExtension,
                 80},
        KindCase{"AvatarRecordFallsToTheExtension", "x.ans", Tagged("x", RecordOf(1, 5)),
                 Kind::kAnsi, FoundBy::kExtension, 80},
        KindCase{"BitmapRecordAndNothingElse", "picture", Tagged("x", RecordOf(2, 0)),
                 Kind::kUnknown, FoundBy::kNothing, 80}),
    [](const testing::TestParamInfo<KindCase>& param) { return param.param.label; });

TEST(Recognising, TheRecordSaysIceAndLetterSpacing) {
  // 0x05 sets bit 0, iCE colours, and puts 2 in the letter spacing bits 1 and 2, which asks for
  // nine pixels.
  const FileFacts nine = Facts("x.ans", Tagged("x", RecordOf(1, 1, 80, 0x05)));
  EXPECT_TRUE(nine.ice);
  EXPECT_TRUE(nine.ninePixels);
  // 0x02 puts 1 in the spacing bits, which asks for eight pixels, and leaves the iCE bit clear.
  const FileFacts eight = Facts("x.bin", Tagged("ab", RecordOf(5, 40, 0, 0x02)));
  EXPECT_FALSE(eight.ice);
  EXPECT_FALSE(eight.ninePixels);
  // The ANSI flags mean nothing to an XBin's record.
  const FileFacts xbin = Facts("x.xb", Tagged("XBIN", RecordOf(6, 0, 80, 0x05)));
  // The flags are the same 0x05 as in the first case; only the data type differs.
  EXPECT_FALSE(xbin.ice);
  EXPECT_FALSE(xbin.ninePixels);
  EXPECT_FALSE(Facts("x.ans", "x").ice);
}

TEST(Recognising, AFileTooShortForAnythingIsReadWithinItself) {
  // Each piece stops short of what it starts like: a lone ArtWorx version byte, signatures with
  // their last bytes gone, and a record's opening without the rest. The name has no extension, so
  // recognition goes on to the signature check.
  for (const std::string& bytes : {std::string(), std::string("\x01"), std::string("XBI"),
                                   std::string("\x18TUNDRA2"), std::string("SAUCE00")}) {
    const FileFacts facts = Facts("x", bytes);
    EXPECT_EQ(facts.kind, Kind::kUnknown);
    // With no record found, nothing comes off the end.
    EXPECT_EQ(facts.dataBytes, bytes.size());
  }
}

// ---- where the data ends

struct EndCase {
  std::string label;
  std::string name;
  std::string bytes;
  uint64_t dataBytes;
};

class DataEnd : public testing::TestWithParam<EndCase> {};

TEST_P(DataEnd, IsBeforeTheRecordsAndWhatBelongsToThem) {
  // The name matters here too, because the kind decides whether the record's FileSize may shorten
  // the data.
  EXPECT_EQ(Facts(GetParam().name, GetParam().bytes).dataBytes, GetParam().dataBytes);
}

// Sets only the count in the record; the caller must put a matching comment block before it, or
// leave it out on purpose as the last test does.
Fields WithComments(Fields f, uint8_t lines) {
  f.commentLines = lines;
  return f;
}
// A size of 0 counts as not given and limits nothing.
Fields WithFileSize(Fields f, uint32_t size) {
  f.fileSize = size;
  return f;
}

// For "ab\x1A" the record and the end-of-file byte that Tagged adds come off, leaving 3; the
// file's own 0x1A stays, as no further record ends there. A stale record takes a second turn of
// the loop. With padding, 8 bytes are left and FileSize 4 cuts them to 4, while FileSize 400
// leaves 4 at 4, since the smaller wins. XBin and ANSI keep all their bytes whatever FileSize
// says.
INSTANTIATE_TEST_SUITE_P(
    Formats, DataEnd,
    testing::Values(
        EndCase{"NoRecord", "x.bin", "abcd", 4},
        EndCase{"RecordAndEndOfFileByte", "x.bin", Tagged("abcd", RecordOf(5, 2)), 4},
        EndCase{"RecordWithoutEndOfFileByte", "x.bin",
                "abcd" + testsupport::SauceRecordBytes(RecordOf(5, 2)), 4},
        EndCase{"OnlyOneEndOfFileByteIsDropped", "x.bin", Tagged("ab\x1A", RecordOf(5, 1)), 3},
        EndCase{"CommentBlock", "x.bin",
                "abcd\x1A" + testsupport::SauceComments({"one", "two"}) +
                    testsupport::SauceRecordBytes(WithComments(RecordOf(5, 2), 2)),
                4},
        EndCase{"AStaleRecordInsideTheData", "x.xb",
                Tagged(Tagged("abcd", RecordOf(6, 0)), RecordOf(6, 0)), 4},
        EndCase{"AStaleRecordWithComments", "x.xb",
                Tagged("abcd\x1A" + testsupport::SauceComments({"old"}) +
                           testsupport::SauceRecordBytes(WithComments(RecordOf(6, 0), 1)),
                       RecordOf(6, 0)),
                4},
        EndCase{"PaddingLeftOutByFileSize", "x.bin",
                Tagged(std::string("abcd\x1A\0\0\0", 8), WithFileSize(RecordOf(5, 2), 4)), 4},
        EndCase{"ALargerFileSizeIsNoLonger", "x.bin",
                Tagged("abcd", WithFileSize(RecordOf(5, 2), 400)), 4},
        EndCase{"FileSizeIsNotAnXBinsEnd", "x.xb",
                Tagged("XBINabcd", WithFileSize(RecordOf(6, 0), 2)), 8},
        EndCase{"FileSizeIsNotAnAnsiFilesEnd", "x.ans",
                Tagged("abcd", WithFileSize(RecordOf(1, 1), 2)), 4}),
    [](const testing::TestParamInfo<EndCase>& param) { return param.param.label; });

TEST(DataEnd, ACommentCountBeyondTheFileLeavesTheRecordOnly) {
  // The count points before the file's start: there is no comment block to take off.
  const std::string bytes = "ab" + testsupport::SauceRecordBytes(WithComments(RecordOf(5, 1), 9));
  // Nine comment lines cannot fit in the two bytes before the record. Taking them off anyway would
  // carry the unsigned end below zero, so only the record's own bytes go.
  EXPECT_EQ(Facts("x.bin", bytes).dataBytes, 2u);
}

}  // namespace
}  // namespace formats
