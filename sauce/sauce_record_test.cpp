// SPDX-License-Identifier: MIT
// The SAUCE reader: the records of the corpus as its MANIFEST lists them, every field of a
// record made here, and damaged files: too short, cut short, comment counts that point before
// the file, a missing COMNT, NULs and control characters in the text, no Ctrl-Z before the
// record. Through the reader function nothing outside the file is ever asked for.
#include "sauce/sauce_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/corpus_manifest.h"
#include "tests/support/file_reader.h"
#include "tests/support/sauce_fixture.h"

namespace sauce {
namespace {

namespace fs = std::filesystem;

// The span borrows the string's storage, so the string must outlive its use.
std::span<const uint8_t> Span(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

using Fields = testsupport::SauceFields;

std::string Record(const Fields& fields) {
  return testsupport::SauceRecordBytes(fields);
}

std::string Comments(const std::vector<std::string>& lines) {
  return testsupport::SauceComments(lines);
}

// Returning the result is sound after file is gone, because ReadSauce copies its text into strings
// of its own.
std::optional<SauceRecord> Read(const std::string& file) {
  return ReadSauce(Span(file));
}

// ---- the corpus

const fs::path kCorpus = TERMSHOW_CORPUS_DIR;

// An absent value becomes "n/a", the manifest's word for it, so presence and number are checked in
// one string comparison.
std::string Number(const std::optional<uint16_t>& value) {
  return value ? std::to_string(*value) : "n/a";
}

// Compares what the reader finds with a listing made apart from it, row by row. A missing corpus
// skips the test, while a corpus without a single record fails it.
TEST(SauceCorpus, EveryFileSRecordIsReadAsTheManifestHasIt) {
  const std::vector<testsupport::ManifestRow> rows = testsupport::ReadManifest(kCorpus);
  if (rows.empty()) GTEST_SKIP() << "no corpus at " << kCorpus;
  int records = 0;
  for (const testsupport::ManifestRow& row : rows) {
    SCOPED_TRACE(row["local_name"]);
    const std::string bytes = testsupport::ReadFile(kCorpus / row["local_name"]);
    // An empty string would be read as a file without a record and could agree with a row that
    // lists none, so it is ruled out first.
    ASSERT_FALSE(bytes.empty());
    const std::optional<SauceRecord> record = Read(bytes);
    // This must be an ASSERT rather than an EXPECT, since the lines below dereference the record.
    ASSERT_EQ(record.has_value(), row["has_sauce"] == "yes");
    if (!record) continue;
    ++records;
    EXPECT_EQ(Number(record->Width()), row["sauce_width"]);
    EXPECT_EQ(Number(record->Height()), row["sauce_height"]);
    // "0x13 (iCE=yes, LS=1, AR=2)"
    const std::string flags = row["sauce_flags"];
    // The first four characters are the hex number and the bracketed reading starts at index 5, so
    // a shorter string has no reading to compare.
    ASSERT_GT(flags.size(), 5u);
    // Base 16 lets stoi accept the 0x prefix: "0x13" gives 19.
    EXPECT_EQ(std::stoi(flags.substr(0, 4), nullptr, 16), record->flags) << flags;
    // Where the record holds ANSI flags, the manifest's reading of them is the reader's.
    if (record->HasAnsiFlags()) {
      // Rebuilds the manifest's wording from the decoded flags, so 0x13 must come out as
      // "(iCE=yes, LS=1, AR=2)". The enums are scoped and need the casts to be printed as numbers.
      // Spacing and Aspect may be dereferenced here because both are present whenever HasAnsiFlags
      // is true.
      std::ostringstream reading;
      reading << "(iCE=" << (record->IceColours() ? "yes" : "no")
              << ", LS=" << int(*record->Spacing()) << ", AR=" << int(*record->Aspect()) << ")";
      EXPECT_EQ(flags.substr(5), reading.str());
    }
    // The corpus's records are sound: dated, and each comment count finds its block.
    EXPECT_TRUE(record->date.has_value());
    // The reader leaves comments empty when the block is not found, so equal counts show that each
    // block was located by its count.
    EXPECT_EQ(record->comments.size(), record->commentLines);
  }
  // Without this, a manifest whose rows all lack a record would pass with no field compared.
  EXPECT_GT(records, 0);
}

// ---- the fields

TEST(SauceFields, EveryFieldIsReadFromItsOffset) {
  Fields f;
  f.title = "Baud \xb0\xdb Dudes";  // code page 437 bytes are text
  f.author = "Andy";
  f.group = "Blocktronics";
  f.date = "20160222";
  // All four bytes differ, so a wrong byte order or an offset that is off by one changes the
  // number.
  f.fileSize = 0x12345678;
  f.dataType = kCharacter;
  f.fileType = kAnsimation;
  f.tInfo1 = 0x0150;
  // Both bytes have their top bit set, which would show up any sign extension in the word reader.
  f.tInfo2 = 0xABCD;
  f.tInfo3 = 3;
  f.tInfo4 = 0x0400;
  f.flags = 0x13;
  f.font = "IBM VGA50";
  // The bytes in front make the record start at 8 rather than 0, so a field read from an offset
  // into the file instead of the record would come out wrong.
  const std::optional<SauceRecord> r = Read("picture\x1a" + Record(f));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->title, "Baud \xb0\xdb Dudes");
  EXPECT_EQ(r->author, "Andy");
  EXPECT_EQ(r->group, "Blocktronics");
  EXPECT_EQ(r->date, (Date{2016, 2, 22}));
  EXPECT_EQ(r->fileSize, 0x12345678u);
  EXPECT_EQ(r->dataType, kCharacter);
  EXPECT_EQ(r->fileType, kAnsimation);
  EXPECT_EQ(r->tInfo1, 0x0150);
  EXPECT_EQ(r->tInfo2, 0xABCD);
  EXPECT_EQ(r->tInfo3, 3);
  EXPECT_EQ(r->tInfo4, 0x0400);
  EXPECT_EQ(r->flags, 0x13);
  EXPECT_EQ(r->font, "IBM VGA50");
  EXPECT_EQ(r->commentLines, 0);
  EXPECT_TRUE(r->comments.empty());
}

// Runs each case through the title and then, cut to 20 bytes, through the author, group and font,
// so that all four fields are held to the same text rule.
TEST(SauceFields, TextEndsAtItsFirstNulOrControlAndLosesItsTrailingSpaces) {
  struct Case {
    std::string field;
    char pad;
    std::string read;
  };
  // Strings with an inner NUL are given their length, as the constructor would otherwise stop at
  // the NUL. The 35 x's fill the title completely, leaving neither padding nor terminator to end
  // it. "Title   " padded with NULs checks that spaces before the NUL are trimmed as well.
  const std::vector<Case> cases = {
      {"Title", ' ', "Title"},
      {"Title", '\0', "Title"},
      {"  Two  words", ' ', "  Two  words"},
      {std::string("Ti\0garbage", 10), ' ', "Ti"},
      {std::string("\0Title", 6), ' ', ""},
      {"", ' ', ""},
      {"", '\0', ""},
      {"Title   ", '\0', "Title"},
      {std::string(35, 'x'), ' ', std::string(35, 'x')},
      // A control character ends the sound part as a NUL does.
      {"Ti\x1b[31mtle", ' ', "Ti"},
      {"Title \x01", ' ', "Title"},
      {"Tab\there", ' ', "Tab"},
      {"Del\x7f", ' ', "Del"},
      {"Line\n\n\n", ' ', "Line"},
      {"Sub\x1a", ' ', "Sub"},
      {"\r\nTitle", ' ', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.field));
    const std::optional<SauceRecord> r = Read(Record(Fields{.title = c.field, .pad = c.pad}));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->title, c.read);
    // The other text fields read the field's first 20 bytes as the title reads them.
    const std::string prefix = c.field.substr(0, 20);
    // The expected value is read back through the title because c.read may be longer than 20
    // bytes: 35 x's become 20 here. This title takes the fixture's default padding while the
    // others take c.pad, so the padding must make no difference either.
    const std::string prefixRead = Read(Record(Fields{.title = prefix}))->title;
    const std::optional<SauceRecord> others =
        Read(Record(Fields{.author = prefix, .group = prefix, .font = prefix, .pad = c.pad}));
    ASSERT_TRUE(others.has_value());
    EXPECT_EQ(others->author, prefixRead);
    EXPECT_EQ(others->group, prefixRead);
    EXPECT_EQ(others->font, prefixRead);
  }
}

TEST(SauceFields, DateIsTakenOnlyWhenItIsADayOfTheCalendar) {
  // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 divides by 400 and
  // has one. The last literal is split after \0 because the digits that follow would otherwise
  // join the octal escape, and its length of 8 keeps the NUL.
  const std::vector<std::pair<std::string, std::optional<Date>>> cases = {
      {"19960314", Date{1996, 3, 14}},
      {"20000229", Date{2000, 2, 29}},  // leap year
      {"20240229", Date{2024, 2, 29}},
      {"19991231", Date{1999, 12, 31}},
      {"19000229", std::nullopt},  // not a leap year
      {"20230229", std::nullopt},
      {"19960431", std::nullopt},
      {"19961314", std::nullopt},
      {"19960014", std::nullopt},
      {"19960300", std::nullopt},
      {"00000101", std::nullopt},
      {"        ", std::nullopt},
      {"1996031 ", std::nullopt},
      {"96/03/14", std::nullopt},
      {std::string("1996\0"
                   "314",
                   8),
       std::nullopt},
  };
  for (const auto& [date, read] : cases) {
    SCOPED_TRACE(testing::PrintToString(date));
    const std::optional<SauceRecord> r = Read(Record(Fields{.date = date}));
    // A bad date makes only the date absent; the record must still be there.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->date, read);
  }
}

TEST(SauceFields, WidthAndHeightAndTheAnsiFlagsFollowTheDataType) {
  struct Case {
    uint8_t dataType;
    uint8_t fileType;
    std::optional<uint16_t> width;
    std::optional<uint16_t> height;
    bool ansiFlags;
  };
  // The size and the flags follow different rules: Character types 3 and 8 keep their width and
  // height but hold no ANSI flags, while BinaryText holds the flags but has no height. Its width
  // is twice the file type, 80 giving 160, and ignores tInfo1. Type 200 stands for values outside
  // the enum.
  const std::vector<Case> cases = {
      {kCharacter, kAscii, 100, 30, true},
      {kCharacter, kAnsi, 100, 30, true},
      {kCharacter, kAnsimation, 100, 30, true},
      {kCharacter, 3, 100, 30, false},  // RIP script
      {kCharacter, 8, 100, 30, false},  // TundraDraw
      {kBinaryText, 80, 160, std::nullopt, true},
      {kBinaryText, 40, 80, std::nullopt, true},
      {kXBin, 0, 100, 30, false},
      {kNoData, 0, std::nullopt, std::nullopt, false},
      {kBitmap, 1, std::nullopt, std::nullopt, false},
      {kAudio, 0, std::nullopt, std::nullopt, false},
      {kExecutable, 0, std::nullopt, std::nullopt, false},
      {200, 1, std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.dataType) << "/" << int(c.fileType));
    // Flags 0x0B set bit 0, bit 1 and bit 3, so iCE colours, spacing and aspect are all nonzero in
    // the raw byte. Where a type holds no ANSI flags, the accessors must hide them.
    const std::optional<SauceRecord> r = Read(Record(Fields{.dataType = c.dataType,
                                                            .fileType = c.fileType,
                                                            .tInfo1 = 100,
                                                            .tInfo2 = 30,
                                                            .flags = 0x0B}));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Width(), c.width);
    EXPECT_EQ(r->Height(), c.height);
    EXPECT_EQ(r->HasAnsiFlags(), c.ansiFlags);
    // Bit 0 is set in every case, so IceColours must be true exactly where the flags are held.
    EXPECT_EQ(r->IceColours(), c.ansiFlags);
    EXPECT_EQ(r->Spacing().has_value(), c.ansiFlags);
    EXPECT_EQ(r->Aspect().has_value(), c.ansiFlags);
  }
}

TEST(SauceFields, TheAnsiFlagsAreReadBitByBit) {
  struct Case {
    uint8_t flags;
    bool ice;
    LetterSpacing spacing;
    AspectRatio aspect;
  };
  // The single-bit rows show that no field leaks into its neighbour: 0x04 is the high bit of the
  // spacing and 0x08 the low bit of the aspect. 0xE0 sets only bits 5 to 7, which none of the
  // three accessors reads. 0x13 is 0x10 + 0x02 + 0x01, one value in each field.
  const std::vector<Case> cases = {
      {0x00, false, LetterSpacing::kNoPreference, AspectRatio::kNoPreference},
      {0x01, true, LetterSpacing::kNoPreference, AspectRatio::kNoPreference},
      {0x02, false, LetterSpacing::kEightPixels, AspectRatio::kNoPreference},
      {0x04, false, LetterSpacing::kNinePixels, AspectRatio::kNoPreference},
      {0x06, false, LetterSpacing::kInvalid, AspectRatio::kNoPreference},
      {0x08, false, LetterSpacing::kNoPreference, AspectRatio::kLegacy},
      {0x10, false, LetterSpacing::kNoPreference, AspectRatio::kSquare},
      {0x18, false, LetterSpacing::kNoPreference, AspectRatio::kInvalid},
      {0x13, true, LetterSpacing::kEightPixels, AspectRatio::kSquare},
      {0xE0, false, LetterSpacing::kNoPreference, AspectRatio::kNoPreference},
      {0xFF, true, LetterSpacing::kInvalid, AspectRatio::kInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flags));
    // Only the flags are set here, so the test relies on the fixture's default data and file types
    // being ones that hold ANSI flags.
    const std::optional<SauceRecord> r = Read(Record(Fields{.flags = c.flags}));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->IceColours(), c.ice);
    EXPECT_EQ(r->Spacing(), c.spacing);
    EXPECT_EQ(r->Aspect(), c.aspect);
  }
}

// ---- where the record and its comments are, and damaged files

TEST(SauceDamage, AFileOfFewerThan128BytesHasNoRecord) {
  const std::string record = Record(Fields{});
  // From five bytes on, each prefix does begin with "SAUCE", so only the length check can reject
  // it.
  for (size_t size = 0; size < kRecordBytes; ++size) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(Read(record.substr(0, size)).has_value());
    EXPECT_FALSE(Read(std::string(size, 'S')).has_value());
  }
}

TEST(SauceDamage, ARecordCutShortIsNoRecord) {
  // The 300 bytes of filler keep every shortened file above 128 bytes. The rejection therefore
  // comes from the id no longer standing 128 bytes before the end, not from the length.
  const std::string file = std::string(300, 'x') + "\x1a" + Record(Fields{});
  for (size_t cut = 1; cut < kRecordBytes; ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(Read(file.substr(0, file.size() - cut)).has_value());
  }
}

// The record's place is fixed by the end of the file: what comes before it does not matter, but
// bytes after it move the 128-byte window.
TEST(SauceDamage, OnlyTheLast128BytesAreTheRecord) {
  const std::string record = Record(Fields{});
  EXPECT_TRUE(Read(record).has_value());
  EXPECT_TRUE(Read("picture" + record).has_value()) << "no Ctrl-Z is needed";
  EXPECT_FALSE(Read(record + "\r\n").has_value()) << "bytes after it";
  // This file is 205 bytes long, so its last 128 are all spaces. The reader must not search for an
  // id further up.
  EXPECT_FALSE(Read("SAUCE" + std::string(200, ' ')).has_value());
  std::string wrongId = record;
  // Index 4 is the last letter of the id, which shows that all five are compared.
  wrongId[4] = 'X';
  EXPECT_FALSE(Read(wrongId).has_value());
  std::string otherVersion = record;
  // Index 5 is the first byte after the id, and changing it must not matter.
  otherVersion[5] = '9';
  EXPECT_TRUE(Read(otherVersion).has_value()) << "the version is not checked";
}

TEST(SauceDamage, CommentsAreReadOnlyWhereTheCountFindsThemWhole) {
  // The 64 z's fill a comment line with no padding left. The last line is cut at its escape
  // character and then loses the space before it, hence "Cut".
  const std::vector<std::string> lines = {"First line", "", std::string(64, 'z'), "Cut \x1b line"};
  const std::vector<std::string> read = {"First line", "", std::string(64, 'z'), "Cut"};
  struct Case {
    std::string name;
    std::string before;  // what stands before the record
    uint8_t count;
    std::vector<std::string> comments;
  };
  // A count of 5 needs 5 + 5 * 64 = 325 bytes, but the four-line block has only 261. A count of 3
  // looks 197 bytes before the record, which is 64 bytes into the block, and finds the end of the
  // first line there instead of the id. The COMNX block has the right size and place, so only the
  // id check can turn it down.
  const std::vector<Case> cases = {
      {"the block right before the record", "art\x1a" + Comments(lines), 4, read},
      {"the block is the whole rest of the file", Comments(lines), 4, read},
      {"the count points before the start of the file", Comments(lines), 5, {}},
      {"the count points far before the start of the file", "art", 255, {}},
      {"the count is short of the block", "art" + Comments(lines), 3, {}},
      {"no COMNT where the count points", "art" + Comments(lines).substr(5), 4, {}},
      {"a damaged COMNT", "art" + std::string("COMNX") + Comments(lines).substr(5), 4, {}},
      {"a count of 0 with a block", "art" + Comments(lines), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<SauceRecord> r = Read(c.before + Record(Fields{.commentLines = c.count}));
    ASSERT_TRUE(r.has_value());
    // The count is reported as the record states it, even when no comments were found, so
    // commentLines and comments.size() may differ.
    EXPECT_EQ(r->commentLines, c.count);
    EXPECT_EQ(r->comments, c.comments);
    EXPECT_EQ(r->title, "Title") << "the record itself is still read";
  }
}

// ---- through a reader function

// A file in memory read through ReadSauce's reader function, failing the test at any request
// outside the file.
struct FileReader {
  std::string bytes;
  int reads = 0;
  // Answers as a file would, giving fewer bytes at its end, and counts its calls so that tests can
  // check how often it was asked.
  size_t ReadAt(uint64_t offset, std::span<uint8_t> buffer) {
    ++reads;
    // EXPECT notes the failure but lets the function run on, so the lines below still have to keep
    // the copy inside bytes.
    EXPECT_LE(offset + buffer.size(), bytes.size()) << "asked beyond the end";
    // Without this return the unsigned subtraction below would wrap for an offset past the end.
    if (offset > bytes.size()) return 0;
    const size_t n = std::min<size_t>(buffer.size(), bytes.size() - size_t(offset));
    std::memcpy(buffer.data(), bytes.data() + offset, n);
    return n;
  }
};

TEST(SauceReaderFunction, ReadsTheFileSLastBytesOnceAndFindsWhatTheBytesGive) {
  // 255 lines make a block of 5 + 255 * 64 = 16325 bytes. With the record that is 16453, exactly
  // kMaxTailBytes.
  const std::string comments = Comments(std::vector<std::string>(kMaxCommentLines, "line"));
  const std::vector<std::string> files = {
      "",
      "short",
      Record(Fields{}),
      std::string(100000, 'x') + Record(Fields{.title = "Far in"}),
      "art" + Comments({"one", "two"}) + Record(Fields{.commentLines = 2}),
      // The largest block, exactly the bytes the reader asks for, and one byte more.
      comments + Record(Fields{.commentLines = 255}),
      "x" + comments + Record(Fields{.commentLines = 255}),
      std::string(50, 'x') + Record(Fields{.commentLines = 255}),
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file.size());
    // Each file gets a fresh reader, so its count of reads starts at zero.
    FileReader reader{file};
    const std::optional<SauceRecord> r =
        ReadSauce(file.size(),
                  [&](uint64_t offset, std::span<uint8_t> b) { return reader.ReadAt(offset, b); });
    // Read sees the whole file and the reader function only its tail, yet every field must match.
    // Two absent records also compare equal, which covers the files that are too short.
    EXPECT_EQ(r, Read(file));
    // Below 128 bytes the answer is known from the size alone, so no read is expected.
    EXPECT_EQ(reader.reads, file.size() < kRecordBytes ? 0 : 1);
  }
  // The comparison in the loop would also hold if both ways lost the comments. Here the number is
  // checked directly, on a file one byte longer than the largest tail, so that reading starts at
  // offset 1.
  FileReader largest{"x" + comments + Record(Fields{.commentLines = 255})};
  EXPECT_EQ(
      ReadSauce(largest.bytes.size(),
                [&](uint64_t offset, std::span<uint8_t> b) { return largest.ReadAt(offset, b); })
          ->comments.size(),
      kMaxCommentLines);
}

// Offers the reader function's three kinds of short answer: nothing, one byte, and all but the
// last byte.
TEST(SauceReaderFunction, AFileThatCannotBeReadHasNoRecord) {
  const std::string file = "art" + Record(Fields{});
  for (size_t given : {size_t{0}, size_t{1}, file.size() - 1}) {
    SCOPED_TRACE(given);
    // The file is below kMaxTailBytes, so the buffer asked for is the whole file. The bytes copied
    // are real ones and only the count is short. With file.size() - 1 the id is in place in the
    // buffer, so nothing but the comparison of counts can reject it.
    EXPECT_FALSE(ReadSauce(file.size(), [&](uint64_t, std::span<uint8_t> buffer) {
                   const size_t n = std::min(given, buffer.size());
                   std::memcpy(buffer.data(), file.data() + file.size() - buffer.size(), n);
                   return n;
                 }).has_value());
  }
}

}  // namespace
}  // namespace sauce
