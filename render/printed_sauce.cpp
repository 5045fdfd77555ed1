// SPDX-License-Identifier: MIT
// Reading a file's SAUCE record where it lies (platform/dos/host_input) or through its
// stream, and its printed form.
#include "render/printed_sauce.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/dos/host_input.h"
#include "platform/pc/cp437.h"

namespace render {
namespace {

// Reads what is left of a stream, keeping its last kMaxTailBytes; false on a read error.
bool ReadTail(std::FILE* file, std::vector<uint8_t>& tail) {
  std::vector<uint8_t> block(64 * 1024);
  for (;;) {
    // A full block means there may be more to read, so a stream of exactly 128 KiB takes three
    // reads, the last returning 0.
    const size_t count = std::fread(block.data(), 1, block.size(), file);
    tail.insert(tail.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(count));
    // Trimming after each block keeps memory bounded however long the stream is: the tail never
    // holds more than kMaxTailBytes plus one block. The oldest bytes go first, since the record is
    // looked for at the end.
    if (tail.size() > sauce::kMaxTailBytes)
      tail.erase(tail.begin(), tail.end() - static_cast<std::ptrdiff_t>(sauce::kMaxTailBytes));
    // fread returns a short count only at the end of the stream or on an error, and ferror tells
    // the two apart.
    if (count < block.size()) return !std::ferror(file);
  }
}

// Converts byte by byte. The cast matters where char is signed: 0xB0 would otherwise be a negative
// number instead of glyph 176.
std::string Utf8(std::string_view cp437) {
  std::string text;
  for (char c : cp437)
    text += platform::Cp437Utf8(static_cast<uint8_t>(c));
  return text;
}

// An absent value gives an empty string, which Line prints as a bare name, while a value of 0 that
// is present prints as "0".
std::string Number(const std::optional<uint16_t>& value) {
  return value ? std::to_string(*value) : std::string();
}

std::string DateText(const std::optional<sauce::Date>& date) {
  if (!date) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{date->year}, unsigned{date->month},
                unsigned{date->day});
  return text;
}

// The data type and file type: "Character/ANSi", "BinaryText", "XBin", "Bitmap/3", "12/0".
std::string TypeText(const sauce::SauceRecord& record) {
  // Indexed by the record's data type number, so the order is fixed: 1 is Character, 5 BinaryText,
  // 8 Executable.
  constexpr std::string_view kDataTypes[] = {"None",   "Character", "Bitmap",
                                             "Vector", "Audio",     "BinaryText",
                                             "XBin",   "Archive",   "Executable"};
  constexpr std::string_view kCharacterTypes[] = {"ASCII",      "ANSi",    "ANSiMation",
                                                  "RIP script", "PCBoard", "Avatar",
                                                  "HTML",       "Source",  "TundraDraw"};
  const size_t data = record.dataType;
  const size_t file = record.fileType;
  // BinaryText's file type is half its width, and XBin has none.
  if (data == sauce::kBinaryText || data == sauce::kXBin) return std::string(kDataTypes[data]);
  // A number past the table is printed as it stands: data type 12 with file type 0 gives "12/0".
  std::string text =
      data < std::size(kDataTypes) ? std::string(kDataTypes[data]) : std::to_string(data);
  text += '/';
  // The file type names hold for Character alone, so 1 and 1 give "Character/ANSi", but 2 and 3
  // give "Bitmap/3".
  text += data == sauce::kCharacter && file < std::size(kCharacterTypes)
              ? std::string(kCharacterTypes[file])
              : std::to_string(file);
  return text;
}

std::string SpacingText(const std::optional<sauce::LetterSpacing>& spacing) {
  if (!spacing) return {};
  // Indexed by the enum's value without a range check, so the names must stay in step with
  // sauce::LetterSpacing; the same goes for AspectText and sauce::AspectRatio.
  constexpr std::string_view kNames[] = {"none", "8 pixels", "9 pixels", "invalid"};
  return std::string(kNames[static_cast<size_t>(*spacing)]);
}

std::string AspectText(const std::optional<sauce::AspectRatio>& aspect) {
  if (!aspect) return {};
  constexpr std::string_view kNames[] = {"none", "legacy", "square", "invalid"};
  return std::string(kNames[static_cast<size_t>(*aspect)]);
}

// The space belongs to the value, so an empty field ends right at its colon with no trailing
// blank.
void Line(std::string& out, std::string_view name, const std::string& value) {
  out.append(name).append(":");
  if (!value.empty()) out.append(" ").append(value);
  out += '\n';
}

}  // namespace

bool ReadFileSauce(std::FILE* file, std::optional<sauce::SauceRecord>& record,
                   std::string& message) {
  if (const auto rest = platform::RestOfRegularFile(file)) {
    // The callback reports a failed read through readError, which is looked at only after
    // ReadSauce returns. By then record has been assigned, so on false the caller must not rely on
    // it.
    int readError = 0;
    record = sauce::ReadSauce(rest->bytes, [&](uint64_t offset, std::span<uint8_t> buffer) {
      return platform::ReadRestAt(*rest, offset, buffer, &readError);
    });
    if (readError == 0) return true;
    message = std::strerror(readError);
    return false;
  }
  std::vector<uint8_t> tail;
  if (!ReadTail(file, tail)) {
    message = std::strerror(errno);
    return false;
  }
  record = sauce::ReadSauce(tail);
  return true;
}

std::string PrintSauce(const std::optional<sauce::SauceRecord>& record) {
  if (!record) return "No SAUCE record\n";
  const sauce::SauceRecord& r = *record;
  std::string out;
  Line(out, "Title", Utf8(r.title));
  Line(out, "Author", Utf8(r.author));
  Line(out, "Group", Utf8(r.group));
  Line(out, "Date", DateText(r.date));
  Line(out, "Type", TypeText(r));
  Line(out, "Width", Number(r.Width()));
  Line(out, "Height", Number(r.Height()));
  // Three outcomes: "yes" or "no" where the record has ANSi flags, and nothing where it has none,
  // so that a missing flag does not read as "no".
  Line(out, "iCE", r.HasAnsiFlags() ? (r.IceColours() ? "yes" : "no") : "");
  Line(out, "Letter spacing", SpacingText(r.Spacing()));
  Line(out, "Aspect", AspectText(r.Aspect()));
  Line(out, "Font", Utf8(r.font));
  Line(out, "Comments", std::to_string(r.comments.size()));
  for (const std::string& comment : r.comments)
    Line(out, "Comment", Utf8(comment));
  return out;
}

}  // namespace render
