// SPDX-License-Identifier: MIT
// The emulated DOS file services: paths, current directory, searches and file handles.
#include "platform/dos/dos_file_system.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>

#include "platform/dos/dos_names.h"
#include "platform/dos/long_names.h"

namespace platform {
namespace {

// Answers DOS file calls by turning a DOS path into names from the drive's root and then into a
// place, which is either a host directory or, with archives enabled, a folder inside an archive.
// ParsePath does the first step without touching the disk, OpenPlace and LocateEntry the second,
// and the public services build on them. A search takes its names once at FindFirst and is found
// again through an id kept in the caller's record. An open handle reads from a host descriptor or
// from archive bytes in memory, and its position is derived from its size and the bytes left. The
// drive is set up on first use.
constexpr uint16_t kFirstFileHandle = 5;
// Read-only and archive bits are left out, so they never keep an entry from being found.
constexpr uint8_t kSearchableBits = dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory;

// Both delimiters are accepted; the searches for "\\/" in ParsePath must agree with this set.
bool IsDelimiter(char c) {
  return c == '\\' || c == '/';
}

// Whether an entry with these attributes is found by a search with the search attribute.
bool PassesAttributeFilter(uint8_t entry, uint8_t search) {
  // A label is decided by its own bit alone, before the other bits are looked at.
  if ((entry & dos_attr::kVolumeLabel) != 0) return (search & dos_attr::kVolumeLabel) != 0;
  // A search for exactly the label attribute finds labels only; the bit combined with others
  // merely adds the label to the usual entries.
  if (search == dos_attr::kVolumeLabel) return false;
  // Each hidden, system or directory bit of the entry must also be in the search attribute. A
  // hidden directory is not found with the directory bit alone, while a plain file passes with 0.
  return (entry & kSearchableBits & ~search) == 0;
}

// Whether a search with the attribute, in a directory of a DOS path so long (0 for the root),
// finds an entry whose name matches its pattern: its attributes pass the filter, and a
// subdirectory whose DOS path would be too long for DOS is not there for DOS.
bool FoundBySearch(uint8_t search, size_t pathLength, const DosEntryInfo& info,
                   std::string_view dosName) {
  // The extra 1 is the backslash before the name. In a directory whose path has 60 characters, a
  // subdirectory ART gives 60 + 1 + 3 = 64 and is found, a name of four characters gives 65 and is
  // not. Files are not held to this limit.
  if (!PassesAttributeFilter(info.attributes, search)) return false;
  return (info.attributes & dos_attr::kDirectory) == 0 ||
         pathLength + 1 + dosName.size() <= kDosMaxDirectoryPath;
}

// Low byte first, whatever the host's byte order: 0x1234 is stored as 0x34, then 0x12.
void PutWord(std::array<uint8_t, FindRecord::kBytes>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Writes only from kEntryOffset on, so the search id in the bytes before it survives and FindNext
// can go on with the same record. Clearing first leaves zeros behind a name shorter than the one
// before it.
void FillRecord(FindRecord& record, const DosEntryInfo& info, std::string_view name) {
  auto& b = record.bytes;
  std::fill(b.begin() + FindRecord::kEntryOffset, b.end(), uint8_t{0});
  b[21] = info.attributes;
  PutWord(b, 22, info.time);
  PutWord(b, 24, info.date);
  // The 32-bit size goes in as two words, low word first: 0x00012345 becomes the bytes 45 23 01
  // 00.
  PutWord(b, 26, static_cast<uint16_t>(info.size));
  PutWord(b, 28, static_cast<uint16_t>(info.size >> 16));
  size_t length = std::min<size_t>(name.size(), kDosNameChars);
  // The name is stored with its length in front, so the characters start one byte after
  // kNameOffset; a longer name is cut to kDosNameChars.
  b[FindRecord::kNameOffset] = static_cast<uint8_t>(length);
  std::copy_n(name.begin(), length, b.begin() + FindRecord::kNameOffset + 1);
}

// The reserved bytes: the drive number + 1 (as DOS keeps it there), then the search's id.
uint32_t SearchIdOf(const FindRecord& record) {
  const auto& b = record.bytes;
  // The top byte is made unsigned before its shift, since as an int a value of 0x80 or more would
  // be shifted into the sign bit.
  return static_cast<uint32_t>(b[1] | b[2] << 8 | b[3] << 16) | static_cast<uint32_t>(b[4]) << 24;
}

// Stores the id low byte first in bytes 1 to 4, the order SearchIdOf reads: 0x01020304 becomes 04
// 03 02 01. The entry part of the record is left as it is.
void SetSearchId(FindRecord& record, uint32_t id) {
  auto& b = record.bytes;
  std::fill(b.begin(), b.begin() + FindRecord::kEntryOffset, uint8_t{0});
  b[0] = DosFileSystem::kDriveC + 1;
  for (int i = 0; i < 4; ++i)
    b[1 + i] = static_cast<uint8_t>(id >> (8 * i));
}

}  // namespace

// One search going on: the directory's names read at find-first, with their DOS names;
// each entry is looked at when its turn comes, so that entries gone meanwhile are passed.
struct DosFileSystem::Search {
  struct Made {  // the entries DOS makes up: the volume label, "." and ".."
    DosEntryInfo info;
    std::string name;
  };
  // Held open for the whole search, because entries are described and opened relative to it long
  // after FindFirst has returned. For an archive it is the directory that holds the archive file.
  HostDirectory directory;
  // Index i means the same entry in names.names, names.types and map; all are empty when an
  // archive is searched.
  HostNames names;
  DosNameMap map;
  // Null for a host directory. The shared ownership keeps the catalogue alive for this search even
  // after archives_ has dropped it.
  std::shared_ptr<const OpenedArchive> archive;  // a folder of an archive is searched
  std::string archiveName;                       // the archive's host name
  uint32_t folder = ArchiveCatalog::kTop;
  FieldName pattern{};
  uint8_t attributes = 0;
  size_t pathLength = 0;  // of the directory's DOS path, 0 for the root
  // Filtered by attribute and pattern when added, so NextMatch hands them out without another
  // test.
  std::vector<Made> made;
  size_t nextMade = 0;
  // The next index to look at in names, or in the archive folder's items; it only moves forward.
  size_t next = 0;
  // The index among names of the entry the record was last filled with; kNone for a made-up
  // entry.
  static constexpr size_t kNone = SIZE_MAX;
  // FoundLongName and OpenFound use this index instead of looking up the DOS name in the record.
  size_t found = kNone;
};

DosFileSystem::DosFileSystem(const DosSetup& setup, StandardOutput standardOutput,
                             CallLogger logger)
    : setup_(setup), standardOutput_(std::move(standardOutput)), logger_(std::move(logger)) {}

// Defined here, where Search is a complete type, because destroying the owned searches needs its
// definition.
DosFileSystem::~DosFileSystem() = default;

DosDrive& DosFileSystem::Drive() const {
  // The host is first touched here rather than in the constructor. The current directory is set to
  // the start directory in the same step, once, so later calls do not undo a ChangeDirectory.
  if (!drive_) {
    drive_.emplace(setup_.driveRoot, setup_.startDirectory);
    currentNames_ = drive_->StartNames();
  }
  return *drive_;
}

const std::vector<std::string>& DosFileSystem::CurrentNames() const {
  // Must come first: until the drive exists, currentNames_ does not yet hold the start directory.
  Drive();
  return currentNames_;
}

// Works on the text alone and does not check that anything exists. With \ART current,
// "PICS\..\A.GIF" gives names {ART} and last "A.GIF". With lastIsName, last can come back empty,
// "." or "..", and the callers have to deal with that. On an error the contents of names and last
// are not to be used.
uint16_t DosFileSystem::ParsePath(std::string_view path, bool lastIsName,
                                  std::vector<std::string>& names, std::string& last) const {
  if (path.empty()) return lastIsName ? dos_error::kFileNotFound : dos_error::kPathNotFound;
  if (path.size() >= 2 && path[1] == ':') {
    uint8_t letter = static_cast<uint8_t>(path[0]);
    if (letter >= 'a' && letter <= 'z') letter = static_cast<uint8_t>(letter - 'a' + 'A');
    // Whatever stands before the colon, letter or not, is refused unless it is the letter of drive
    // C.
    if (letter != 'A' + kDriveC) return dos_error::kInvalidDrive;
    path.remove_prefix(2);
  }
  names.clear();
  // Checked after the drive is cut off, so "C:PICS" is relative to the current directory and
  // "C:\PICS" starts at the root.
  if (path.empty() || !IsDelimiter(path[0])) names = CurrentNames();
  last.clear();
  if (lastIsName) {
    // Without a delimiter the whole text is the last name and the directory is the current one.
    // For "\A.GIF" the cut is at 0, which leaves an empty path and, with names cleared above, the
    // root.
    size_t cut = path.find_last_of("\\/");
    last = UpperAscii(cut == std::string_view::npos ? path : path.substr(cut + 1));
    path = cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut);
  }
  while (!path.empty()) {
    // With no delimiter left, find_first_of gives npos and the minimum turns it into the rest of
    // the path; the next removal is bounded the same way, so the loop ends.
    size_t cut = std::min(path.find_first_of("\\/"), path.size());
    std::string_view name = path.substr(0, cut);
    path.remove_prefix(std::min(cut + 1, path.size()));
    // Empty names come from doubled, leading or trailing delimiters and stand for nothing.
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // Going above the root is an error, not a stay at the root.
      if (names.empty()) return dos_error::kPathNotFound;
      names.pop_back();
      continue;
    }
    names.push_back(UpperAscii(name));
  }
  return dos_error::kNone;
}

// Opens a host directory or a folder of an archive; place.archive is null for the first and set
// for the second, and callers choose their way by it. For {ART, OLD.ZIP, PICS} with OLD.ZIP an
// archive file, the walk stops with reached 1, names[1] is opened as the archive and {PICS} is
// looked up in its catalogue. place.directory is then ART, the directory holding the archive.
uint16_t DosFileSystem::OpenPlace(const std::vector<std::string>& names, Place& place) const {
  if (!setup_.archives) return Drive().OpenDirectory(names, place.directory);
  size_t reached = 0;
  const uint16_t error = Drive().OpenDirectory(names, place.directory, &reached);
  // Besides success this catches a path too long, where no directory was reached, and keeps
  // names[reached] below within range.
  if (error == dos_error::kNone || reached >= names.size() || !place.directory.fd.Valid()) {
    return error;
  }
  // The name where the walk stopped may be an archive, and the rest a folder of it.
  std::string hostName;
  // When the name is missing or is no archive, the caller gets the error of the walk, not that of
  // this lookup.
  if (Drive().FindHostName(place.directory, names[reached], hostName) != dos_error::kNone ||
      !IsArchiveName(hostName)) {
    return error;
  }
  std::shared_ptr<const OpenedArchive> archive = OpenArchive(place.directory, hostName);
  if (archive == nullptr) return dos_error::kPathNotFound;
  const std::optional<uint32_t> folder =
      archive->catalog.FindFolder(std::span(names).subspan(reached + 1));
  if (!folder) return dos_error::kPathNotFound;
  place.archiveName = std::move(hostName);
  place.archive = std::move(archive);
  place.folder = *folder;
  return dos_error::kNone;
}

// Gives the catalogue of an archive, from those kept or newly read, and null when it cannot be
// opened, identified or read. The file is opened even when a catalogue is kept, because the
// identity is taken from the open file: a changed file has another identity and is read anew.
std::shared_ptr<const DosFileSystem::OpenedArchive> DosFileSystem::OpenArchive(
    const HostDirectory& directory, const std::string& hostName) const {
  UniqueFd file;
  uint32_t size = 0;
  ArchiveIdentity identity;
  if (Drive().OpenFile(directory, hostName, file, &size) != dos_error::kNone ||
      !IdentifyArchive(file.Get(), identity)) {
    return nullptr;
  }
  const auto kept = std::find_if(archives_.begin(), archives_.end(), [&](const auto& archive) {
    return archive->identity == identity;
  });
  if (kept != archives_.end()) {
    // The pointer is copied before the erase, which would otherwise destroy the one being
    // returned. Moving it to the back keeps archives_ in order of use, with the least recently
    // used at the front.
    std::shared_ptr<const OpenedArchive> archive = *kept;
    archives_.erase(kept);
    archives_.push_back(archive);
    return archive;
  }
  auto archive = std::make_shared<OpenedArchive>();
  archive->identity = identity;
  // The identity holds nanoseconds and the catalogue is given whole seconds. After a failure
  // nothing is kept, so the next call tries again.
  if (archive->catalog.Read(file.Get(), identity.mtimeNs / 1000000000) != ArchiveFailure::kNone) {
    return nullptr;
  }
  // Room is made at the front, the least recently used; searches and places that still share that
  // catalogue keep it alive.
  if (archives_.size() >= kKeptArchives) archives_.erase(archives_.begin());
  archives_.push_back(archive);
  return archive;
}

// Fills hostName for an entry of a host directory, or item for one in an archive, and leaves the
// other untouched. Test place.archive before using either.
uint16_t DosFileSystem::LocateEntry(const std::vector<std::string>& names, const std::string& last,
                                    Place& place, std::string& hostName, uint32_t& item) const {
  if (uint16_t error = OpenPlace(names, place)) return error;
  if (place.archive == nullptr) return Drive().FindHostName(place.directory, last, hostName);
  const std::optional<uint32_t> found = place.archive->catalog.FindItem(place.folder, last);
  if (!found) return dos_error::kFileNotFound;
  item = *found;
  return dos_error::kNone;
}

bool DosFileSystem::DescribeHostEntry(const HostDirectory& directory, const std::string& hostName,
                                      uint8_t typeHint, DosEntryInfo& info) const {
  if (!Drive().Describe(directory, hostName, typeHint, info)) return false;
  // An archive file is shown as a directory, so a search needs the directory bit to find it. The
  // attributes are replaced rather than added to: only the hidden bit of the file is kept, its
  // read-only and archive bits go.
  if (setup_.archives && (info.attributes & dos_attr::kDirectory) == 0 && IsArchiveName(hostName)) {
    info.attributes = static_cast<uint8_t>((info.attributes & dos_attr::kHidden) |
                                           dos_attr::kDirectory | dos_attr::kArchiveFolder);
  }
  return true;
}

DosEntryInfo DosFileSystem::DescribeItem(const ArchiveCatalog::Item& item) {
  DosEntryInfo info;
  // Nothing of an archive can be written: its files are read-only, as on a CD.
  info.attributes = item.folder ? dos_attr::kDirectory : dos_attr::kArchive | dos_attr::kReadOnly;
  // The empty check is needed: FindFirst describes a folder without a name for the "." and ".." of
  // an archive.
  if (!item.name.empty() && item.name[0] == '.') info.attributes |= dos_attr::kHidden;
  info.size = item.folder ? 0 : item.size;
  // Date and time come packed in one value, the date in the high word.
  const uint32_t packed = PackDosDateTime(item.mtime);
  info.date = static_cast<uint16_t>(packed >> 16);
  info.time = static_cast<uint16_t>(packed);
  return info;
}

// Gives a file of an archive as a whole, keeping only the one read last, so that opening the same
// file again does not unpack it twice. The bytes are shared and constant, so several handles can
// use them at once.
uint16_t DosFileSystem::ReadArchiveFile(const Place& place, uint32_t item,
                                        std::shared_ptr<const std::vector<uint8_t>>& bytes) {
  // Archives are compared by pointer. An archive that was catalogued anew is another object, so
  // bytes from its earlier state do not match.
  if (readMember_.archive == place.archive && readMember_.item == item && readMember_.bytes) {
    bytes = readMember_.bytes;
    return dos_error::kNone;
  }
  UniqueFd file;
  uint32_t size = 0;
  ArchiveIdentity identity;
  if (Drive().OpenFile(place.directory, place.archiveName, file, &size) != dos_error::kNone ||
      !IdentifyArchive(file.Get(), identity)) {
    return dos_error::kFileNotFound;
  }
  // Changed since it was catalogued: the file is not where the catalogue says.
  if (!(identity == place.archive->identity)) return dos_error::kFileNotFound;
  readMember_ = {};  // the bytes kept before go before others are read
  auto read = std::make_shared<std::vector<uint8_t>>();
  if (ReadArchiveMember(file.Get(), place.archive->catalog, item, *read) != ArchiveFailure::kNone) {
    return dos_error::kAccessDenied;
  }
  // Recorded only after a complete read; after a failure readMember_ stays empty and the next call
  // reads again.
  readMember_ = {place.archive, item, read};
  bytes = std::move(read);
  return dos_error::kNone;
}

// The handle's slot is touched only once the bytes are there, so a failed read leaves it free.
DosValue<uint16_t> DosFileSystem::OpenArchiveFile(const Place& place, uint32_t item,
                                                  uint16_t handle) {
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  if (uint16_t error = ReadArchiveFile(place, item, bytes)) {
    return DosValue<uint16_t>::Failure(error);
  }
  Handle& h = handles_[handle];
  h.memory = std::move(bytes);
  // Taken from h.memory, since bytes has just been moved from. Size and bytes left are equal,
  // which puts the position at 0.
  h.size = h.bytesLeft = static_cast<uint32_t>(h.memory->size());
  h.accessMode = dos_mode::kRead;
  return DosValue<uint16_t>::Success(handle);
}

uint8_t DosFileSystem::CurrentDrive() {
  logger_(0x1900);
  return currentDrive_;
}

// Another drive is ignored without an error; the caller finds out by asking CurrentDrive. The
// answer is the same either way.
uint8_t DosFileSystem::SelectDrive(uint8_t drive) {
  logger_(0x0E00);
  if (drive == kDriveC) currentDrive_ = drive;
  return kDriveC + 1;
}

DosValue<std::string> DosFileSystem::CurrentDirectory(uint8_t drive) {
  logger_(0x4700);
  // Here 0 means the current drive and the others count from 1, unlike SelectDrive, where kDriveC
  // itself is the number.
  if (drive != 0 && drive != kDriveC + 1) {
    return DosValue<std::string>::Failure(dos_error::kInvalidDrive);
  }
  std::string path;
  // The result has neither a drive nor a leading backslash: {ART, PICS} gives "ART\PICS" and the
  // root gives an empty string.
  for (const auto& name : CurrentNames()) {
    if (!path.empty()) path += '\\';
    path += name;
  }
  return DosValue<std::string>::Success(std::move(path));
}

DosResult DosFileSystem::ChangeDirectory(std::string_view path) {
  logger_(0x3B00);
  std::vector<std::string> names;
  std::string last;
  if (uint16_t error = ParsePath(path, false, names, last)) return {error};
  Place place;
  // Opened only to learn that the directory is there; place is closed on return. This also sets up
  // the drive before currentNames_ is assigned, so that the first use of Drive cannot overwrite
  // the new directory.
  if (uint16_t error = OpenPlace(names, place)) return {error};
  currentNames_ = std::move(names);
  return {};
}

std::string DosFileSystem::HostPath(std::string_view directory) const {
  std::vector<std::string> names;
  std::string last;
  if (ParsePath(directory, false, names, last) != dos_error::kNone) return {};
  return Drive().HostPath(names);
}

DosValue<uint8_t> DosFileSystem::GetAttributes(std::string_view path) {
  logger_(0x4300);
  std::vector<std::string> names;
  std::string last;
  if (uint16_t error = ParsePath(path, true, names, last)) {
    return DosValue<uint8_t>::Failure(error);
  }
  // A path that names a directory by its delimiter, "." or "..": that directory's entry.
  if (last.empty() || last == "." || last == "..") {
    // The ".." is resolved here because ParsePath leaves it in last: "\ART\PICS\.." arrives as
    // {ART, PICS} and becomes {ART}.
    if (last == "..") {
      if (names.empty()) return DosValue<uint8_t>::Failure(dos_error::kPathNotFound);
      names.pop_back();
    }
    // A folder of an archive, the archive itself included, is there when it can be read.
    if (setup_.archives && !names.empty()) {
      Place place;
      if (uint16_t error = OpenPlace(names, place)) return DosValue<uint8_t>::Failure(error);
      // A folder of an archive named this way answers the plain directory attribute, without the
      // bits DescribeHostEntry or DescribeItem would add.
      if (place.archive != nullptr) return DosValue<uint8_t>::Success(dos_attr::kDirectory);
    }
    // The root has no entry in a parent that could be described, so opening it is the whole test.
    if (names.empty()) {
      HostDirectory root;
      if (uint16_t error = Drive().OpenDirectory(names, root)) {
        return DosValue<uint8_t>::Failure(error);
      }
      return DosValue<uint8_t>::Success(dos_attr::kDirectory);
    }
    // The directory's own name becomes the last name, so that the lookup below finds its entry in
    // its parent.
    last = std::move(names.back());
    names.pop_back();
  }
  Place place;
  std::string hostName;
  uint32_t item = 0;
  if (uint16_t error = LocateEntry(names, last, place, hostName, item)) {
    return DosValue<uint8_t>::Failure(error);
  }
  DosEntryInfo info;
  if (place.archive != nullptr) {
    info = DescribeItem(place.archive->catalog.ItemAt(item));
  } else if (!DescribeHostEntry(place.directory, hostName, DT_UNKNOWN, info)) {
    return DosValue<uint8_t>::Failure(dos_error::kFileNotFound);
  }
  // The full path is put together again to measure it. A directory too long for DOS is reported as
  // not there, the same limit FoundBySearch applies.
  names.push_back(last);
  if ((info.attributes & dos_attr::kDirectory) != 0 &&
      DosPathLength(names) > kDosMaxDirectoryPath) {
    return DosValue<uint8_t>::Failure(dos_error::kFileNotFound);
  }
  return DosValue<uint8_t>::Success(info.attributes);
}

// The record itself is not changed, and an id that belongs to no search is ignored.
void DosFileSystem::DropSearch(const FindRecord& record) {
  searches_.erase(SearchIdOf(record));
}

std::string DosFileSystem::DosNameInCurrentDirectory(const std::string& hostName) const {
  HostDirectory directory;
  DosEntryInfo info;
  // The order matters: the name is checked to be a single plain name before the directory is
  // opened, and described before a DOS name is asked for, so an entry DOS does not show gets an
  // empty answer.
  if (hostName.empty() || hostName == "." || hostName == ".." ||
      hostName.find('/') != std::string::npos ||
      Drive().OpenDirectory(CurrentNames(), directory) != dos_error::kNone ||
      !Drive().Describe(directory, hostName, DT_UNKNOWN, info)) {
    return {};
  }
  return Drive().DosNameOf(directory, hostName);
}

// Builds the search, takes the names and the made-up entries, and fills the record with the first
// match. The search is stored only when there is one; on every earlier return it is destroyed with
// its unique_ptr.
DosResult DosFileSystem::FindFirst(std::string_view pattern, uint8_t attributes,
                                   FindRecord& record) {
  logger_(static_cast<uint16_t>(0x4E00));
  // A record used for a new search ends the search it was continuing.
  DropSearch(record);
  // The id is cleared before anything can fail, so after a failed call the record no longer points
  // at the search it had.
  SetSearchId(record, 0);

  std::vector<std::string> names;
  std::string last;
  if (uint16_t error = ParsePath(pattern, true, names, last)) return {error};
  auto field = PatternToFieldName(last);
  if (!field) return {dos_error::kFileNotFound};

  auto search = std::make_unique<Search>();
  Place place;
  if (uint16_t error = OpenPlace(names, place)) return {error};
  search->directory = std::move(place.directory);
  search->archive = std::move(place.archive);
  search->archiveName = std::move(place.archiveName);
  search->folder = place.folder;
  if (search->archive == nullptr) {
    // The names are read once here; an entry added to the directory later is not found by this
    // search.
    if (uint16_t error = Drive().ReadNames(search->directory, search->names)) return {error};
    search->map = Drive().NameMapOf(search->directory, search->names.names);
  }
  search->pattern = *field;
  search->attributes = attributes;
  // Has to be taken before names loses its last element below for the parent.
  search->pathLength = names.empty() ? 0 : DosPathLength(names);

  // Made-up entries obey the search like real ones: a search without the directory bit gets no "."
  // or "..", and a pattern the name does not match leaves it out.
  auto makeUp = [&](const DosEntryInfo& info, std::string name) {
    if (PassesAttributeFilter(info.attributes, attributes) &&
        FieldNameMatches(search->pattern, ToFieldName(name))) {
      search->made.push_back({info, std::move(name)});
    }
  };
  if (names.empty()) {
    DosEntryInfo label = Drive().DescribeDirectory(search->directory);
    // Replaces the directory attribute, so the entry counts as a label only; it keeps the date and
    // time of the root.
    label.attributes = dos_attr::kVolumeLabel;
    makeUp(label, std::string(kVolumeLabel));
  } else if (search->archive != nullptr) {
    // An archive's folders have the archive's date, as its own entry does.
    ArchiveCatalog::Item folder{
        .name = {}, .folder = true, .mtime = search->archive->catalog.ArchiveTime()};
    makeUp(DescribeItem(folder), ".");
    makeUp(DescribeItem(folder), "..");
  } else {
    makeUp(Drive().DescribeDirectory(search->directory), ".");
    HostDirectory parent;
    names.pop_back();
    DosEntryInfo parentInfo;
    // When the parent cannot be opened, ".." gets the date and time of the directory itself rather
    // than failing the search.
    if (Drive().OpenDirectory(names, parent) == dos_error::kNone) {
      parentInfo = Drive().DescribeDirectory(parent);
    } else {
      parentInfo = Drive().DescribeDirectory(search->directory);
    }
    makeUp(parentInfo, "..");
  }

  if (!NextMatch(*search, record)) return {dos_error::kNoMoreFiles};
  // Keeps the number of searches within kMaxSearches by ending the one at the front; a later
  // FindNext on its record answers kNoMoreFiles.
  if (searches_.size() >= kMaxSearches) searches_.erase(searches_.begin());
  uint32_t id = nextSearchId_++;
  // When the counter wraps, 0 is stepped over, since 0 in a record means that it has no search.
  if (nextSearchId_ == 0) nextSearchId_ = 1;
  SetSearchId(record, id);
  searches_[id] = std::move(search);
  return {};
}

// A finished search is erased at once, so asking again fails on the lookup with the same error.
// The record then still holds the last entry found.
DosResult DosFileSystem::FindNext(FindRecord& record) {
  logger_(0x4F00);
  auto found = searches_.find(SearchIdOf(record));
  if (found == searches_.end()) return {dos_error::kNoMoreFiles};
  if (!NextMatch(*found->second, record)) {
    searches_.erase(found);
    return {dos_error::kNoMoreFiles};
  }
  return {};
}

// Hands out the made-up entries first, then goes on through the names from where the last call
// stopped. Both FindFirst and FindNext come through here, so they apply the same tests.
bool DosFileSystem::NextMatch(Search& search, FindRecord& record) {
  if (search.nextMade < search.made.size()) {
    const auto& made = search.made[search.nextMade++];
    FillRecord(record, made.info, made.name);
    // A made-up entry has no index among the names, so FoundLongName and OpenFound must not use
    // the one found before.
    search.found = Search::kNone;
    return true;
  }
  // Only the label can match such a search, so the names need not be gone through.
  if (search.attributes == dos_attr::kVolumeLabel) return false;
  if (search.archive != nullptr) return NextArchiveMatch(search, record);
  const bool directoriesWanted = (search.attributes & dos_attr::kDirectory) != 0;
  while (search.next < search.names.names.size()) {
    // Moved on before the tests, so an entry passed over is not looked at again by the next call.
    size_t i = search.next++;
    const std::string& dosName = search.map.DosName(i);
    if (dosName.empty() || !FieldNameMatches(search.pattern, ToFieldName(dosName))) continue;
    uint8_t type = search.names.types[i];
    // Saves asking the host when the directory already gave the kind. Links and unknown kinds go
    // on to be described, and archives do too, as the host knows them as files.
    if (type == DT_DIR && !directoriesWanted) continue;
    DosEntryInfo info;
    if (!DescribeHostEntry(search.directory, search.names.names[i], type, info)) continue;
    if (!FoundBySearch(search.attributes, search.pathLength, info, dosName)) continue;
    FillRecord(record, info, dosName);
    search.found = i;
    return true;
  }
  return false;
}

// The same walk as in NextMatch over a catalogue, with nothing read from the disk. Index i counts
// within the folder and is common to folder.names and folder.items; items[i] is the number of the
// item in the whole catalogue.
bool DosFileSystem::NextArchiveMatch(Search& search, FindRecord& record) {
  const ArchiveCatalog& catalog = search.archive->catalog;
  const ArchiveCatalog::Folder& folder = catalog.FolderAt(search.folder);
  while (search.next < folder.items.size()) {
    const size_t i = search.next++;
    const std::string& dosName = folder.names.DosName(i);
    if (dosName.empty() || !FieldNameMatches(search.pattern, ToFieldName(dosName))) continue;
    const DosEntryInfo info = DescribeItem(catalog.ItemAt(folder.items[i]));
    if (!FoundBySearch(search.attributes, search.pathLength, info, dosName)) continue;
    FillRecord(record, info, dosName);
    search.found = i;
    return true;
  }
  return false;
}

// Gives the long name of the entry the record was last filled with; empty when the search has
// ended or the entry is a made-up one.
std::string DosFileSystem::FoundLongName(const FindRecord& record) const {
  const auto found = searches_.find(SearchIdOf(record));
  if (found == searches_.end() || found->second->found == Search::kNone) return {};
  const Search& search = *found->second;
  if (search.archive != nullptr) {
    const ArchiveCatalog& catalog = search.archive->catalog;
    return Cp437LongName(catalog.ItemAt(catalog.FolderAt(search.folder).items[search.found]).name);
  }
  return Cp437LongName(search.names.names[search.found]);
}

// Opens by the index kept in the search, so no DOS name is looked up again. The search is not
// moved and can be continued afterwards.
DosValue<uint16_t> DosFileSystem::OpenFound(const FindRecord& record) {
  logger_(0x716C);
  const auto found = searches_.find(SearchIdOf(record));
  if (found == searches_.end() || found->second->found == Search::kNone) {
    return DosValue<uint16_t>::Failure(dos_error::kFileNotFound);
  }
  const Search& search = *found->second;
  auto free = std::find_if(handles_.begin() + kFirstFileHandle, handles_.end(),
                           [](const Handle& h) { return !h.InUse(); });
  if (free == handles_.end()) return DosValue<uint16_t>::Failure(dos_error::kTooManyOpenFiles);
  if (search.archive != nullptr) {
    // A file of an archive is read whole into memory, within the archive's bounds, as Open
    // reads it.
    const uint32_t item = search.archive->catalog.FolderAt(search.folder).items[search.found];
    // Refused here because only files have bytes to read.
    if (search.archive->catalog.ItemAt(item).folder) {
      return DosValue<uint16_t>::Failure(dos_error::kAccessDenied);
    }
    Place place;
    // Place owns its descriptor and closes it when it goes, so it gets a duplicate; handing over
    // the search's own would close the directory under a search still going on.
    place.directory.fd.Reset(::fcntl(search.directory.fd.Get(), F_DUPFD_CLOEXEC, 0));
    place.archiveName = search.archiveName;
    place.archive = search.archive;
    place.folder = search.folder;
    return OpenArchiveFile(place, item, static_cast<uint16_t>(free - handles_.begin()));
  }
  // Opens straight into the free slot, with the file's size arriving in bytesLeft, from which size
  // is copied below.
  if (uint16_t error = Drive().OpenFile(search.directory, search.names.names[search.found],
                                        free->file, &free->bytesLeft)) {
    return DosValue<uint16_t>::Failure(error);
  }
  free->accessMode = dos_mode::kRead;
  free->size = free->bytesLeft;
  return DosValue<uint16_t>::Success(static_cast<uint16_t>(free - handles_.begin()));
}

// Builds the path in two parts: host names below the drive's root, then the folders inside an
// archive. Gives an empty string when a name on the way is not found.
std::string DosFileSystem::LongDirectoryPath(std::string_view directory) const {
  std::vector<std::string> names;
  std::string last;
  if (ParsePath(directory, false, names, last) != dos_error::kNone) return {};
  // The names of the host's directories (the last may be an archive), and of an archive's
  // folders below it.
  size_t onHost = names.size();
  std::string host = Drive().HostPath(names);
  // Names are taken off the end until the host knows the rest. For {ART, OLD.ZIP, PICS} with an
  // archive OLD.ZIP, three names fail and two succeed, so onHost becomes 2 and PICS is looked up
  // in the catalogue.
  while (host.empty() && setup_.archives && onHost > 1) {
    host = Drive().HostPath(std::span(names).first(--onHost));
  }
  if (host.empty()) return {};
  std::string path = "C:\\";
  std::string_view below = std::string_view(host).substr(Drive().RootPath().size());
  while (!below.empty()) {
    const size_t slash = below.find('/');
    const std::string_view name = below.substr(0, slash);
    // The rest after the root's path may begin with a slash, which gives an empty first name to
    // pass over.
    if (!name.empty()) path.append(Cp437LongName(name)).append("\\");
    below.remove_prefix(slash == std::string_view::npos ? below.size() : slash + 1);
  }
  if (onHost < names.size()) {
    Place place;
    if (OpenPlace(names, place) != dos_error::kNone || place.archive == nullptr) return {};
    const ArchiveCatalog& catalog = place.archive->catalog;
    // OpenPlace yields only the last folder, but the long name of each folder on the way is
    // needed, so the walk is made again from the top.
    uint32_t folder = ArchiveCatalog::kTop;
    for (size_t i = onHost; i < names.size(); ++i) {
      const std::optional<uint32_t> item = catalog.FindItem(folder, names[i]);
      if (!item || !catalog.ItemAt(*item).folder) return {};
      path.append(Cp437LongName(catalog.ItemAt(*item).name)).append("\\");
      folder = catalog.ItemAt(*item).folderIndex;
    }
  }
  // Each name was added with a backslash after it. The last one stays only when the caller wrote a
  // delimiter at the end, or for the root, where "C:\" needs it.
  if (!names.empty() && !directory.ends_with('\\') && !directory.ends_with('/')) path.pop_back();
  return path;
}

DosValue<uint16_t> DosFileSystem::Open(std::string_view path, uint8_t accessMode) {
  // The function number is in the high byte and the access mode in the low byte of the logged
  // value.
  logger_(static_cast<uint16_t>(0x3D00 | accessMode));
  if ((accessMode & dos_mode::kAccessBits) > dos_mode::kReadWrite)
    return DosValue<uint16_t>::Failure(dos_error::kInvalidAccessCode);
  std::vector<std::string> names;
  std::string last;
  if (uint16_t error = ParsePath(path, true, names, last)) {
    return DosValue<uint16_t>::Failure(error);
  }
  if (last == "." || last == "..") return DosValue<uint16_t>::Failure(dos_error::kAccessDenied);
  // The name has to come through ValidDosName unchanged; one that would be altered is treated as
  // not there instead of opening a different file.
  if (last.empty() || ValidDosName(last) != last) {
    return DosValue<uint16_t>::Failure(dos_error::kFileNotFound);
  }
  Place place;
  std::string hostName;
  uint32_t item = 0;
  if (uint16_t error = LocateEntry(names, last, place, hostName, item)) {
    return DosValue<uint16_t>::Failure(error);
  }
  // Looked for after the entry, so a missing file is reported as such even when no handle is free.
  // Slots below kFirstFileHandle are never given out.
  auto free = std::find_if(handles_.begin() + kFirstFileHandle, handles_.end(),
                           [](const Handle& h) { return !h.InUse(); });
  if (free == handles_.end()) return DosValue<uint16_t>::Failure(dos_error::kTooManyOpenFiles);
  if (place.archive != nullptr) {
    const ArchiveCatalog::Item& file = place.archive->catalog.ItemAt(item);
    // A folder, as a directory is; every file of an archive is read-only.
    if (file.folder || (accessMode & dos_mode::kAccessBits) != dos_mode::kRead) {
      return DosValue<uint16_t>::Failure(dos_error::kAccessDenied);
    }
    return OpenArchiveFile(place, item, static_cast<uint16_t>(free - handles_.begin()));
  }
  const HostDirectory& directory = place.directory;
  if (uint16_t error = Drive().OpenFile(directory, hostName, free->file, &free->bytesLeft)) {
    return DosValue<uint16_t>::Failure(error);
  }
  // OpenFile has put the size into bytesLeft; equal values mean position 0.
  free->size = free->bytesLeft;
  // As on DOS, a file with the read-only attribute cannot be opened for writing, although
  // nothing would ever be written to it.
  DosEntryInfo info;
  if ((accessMode & dos_mode::kAccessBits) != dos_mode::kRead &&
      Drive().Describe(directory, hostName, DT_UNKNOWN, info) &&
      (info.attributes & dos_attr::kReadOnly) != 0) {
    // The file was already opened into the slot, so it has to be closed again or the handle would
    // stay in use without a caller knowing its number.
    free->file = UniqueFd();
    return DosValue<uint16_t>::Failure(dos_error::kAccessDenied);
  }
  // Bits outside the access bits are accepted but not kept; Read compares this value with kWrite.
  free->accessMode = static_cast<uint8_t>(accessMode & dos_mode::kAccessBits);
  return DosValue<uint16_t>::Success(static_cast<uint16_t>(free - handles_.begin()));
}

DosValue<uint16_t> DosFileSystem::Read(uint16_t handle, std::span<uint8_t> buffer) {
  logger_(0x3F00);
  // The handles below kFirstFileHandle cannot be read. A closed standard output answers as an
  // invalid handle, the others as access denied.
  if (handle < kFirstFileHandle) {
    return DosValue<uint16_t>::Failure(handle == kStandardOutput && !standardOutputOpen_
                                           ? dos_error::kInvalidHandle
                                           : dos_error::kAccessDenied);
  }
  if (handle >= kHandles || !handles_[handle].InUse()) {
    return DosValue<uint16_t>::Failure(dos_error::kInvalidHandle);
  }
  Handle& h = handles_[handle];
  if (h.accessMode == dos_mode::kWrite)
    return DosValue<uint16_t>::Failure(dos_error::kAccessDenied);
  // Limited to 0xFFFF because the count is answered in 16 bits, and to the bytes left, so a file
  // that grows after it was opened is read only up to the size it had then.
  size_t wanted = std::min<size_t>({buffer.size(), 0xFFFF, h.bytesLeft});
  if (wanted == 0) return DosValue<uint16_t>::Success(0);
  if (h.memory != nullptr) {
    // The position is size minus bytes left: with 100 bytes and 30 left, copying starts at byte
    // 70.
    std::copy_n(h.memory->begin() + (h.size - h.bytesLeft), wanted, buffer.begin());
    h.bytesLeft -= static_cast<uint32_t>(wanted);
    return DosValue<uint16_t>::Success(static_cast<uint16_t>(wanted));
  }
  size_t n = 0;
  if (uint16_t error = Drive().ReadFile(h.file, buffer.first(wanted), &n);
      error != dos_error::kNone)
    return DosValue<uint16_t>::Failure(error);
  // Counts what the host really gave, which may be less than wanted.
  h.bytesLeft -= static_cast<uint32_t>(n);
  return DosValue<uint16_t>::Success(static_cast<uint16_t>(n));
}

DosValue<uint16_t> DosFileSystem::Write(uint16_t handle, std::span<const uint8_t> bytes) {
  logger_(0x4000);
  if (handle == kStandardOutput) {
    if (!standardOutputOpen_) return DosValue<uint16_t>::Failure(dos_error::kInvalidHandle);
    // The callback's answer is passed on as the number of bytes written; at most 0xFFFF bytes are
    // offered to it in one call.
    return DosValue<uint16_t>::Success(
        standardOutput_(bytes.first(std::min<size_t>(bytes.size(), 0xFFFF))));
  }
  if (handle < kFirstFileHandle) return DosValue<uint16_t>::Failure(dos_error::kAccessDenied);
  // Tells an unknown handle from an open one. An open file refuses every write, even when it was
  // opened for writing, as nothing on the drive is changed.
  if (handle >= kHandles || !handles_[handle].InUse()) {
    return DosValue<uint16_t>::Failure(dos_error::kInvalidHandle);
  }
  return DosValue<uint16_t>::Failure(dos_error::kAccessDenied);
}

// Answers the new position from the start of the file. With 100 bytes, origin kFromEnd and offset
// -10, the target is 90 and bytesLeft becomes 10.
DosValue<uint32_t> DosFileSystem::Seek(uint16_t handle, uint8_t origin, int64_t offset) {
  logger_(static_cast<uint16_t>(0x4200 | origin));
  if (handle < kFirstFileHandle || handle >= kHandles || !handles_[handle].InUse())
    return DosValue<uint32_t>::Failure(dos_error::kInvalidHandle);
  Handle& h = handles_[handle];
  const int64_t position = int64_t{h.size} - int64_t{h.bytesLeft};
  // An origin outside the known ones also falls to the size here and is refused by the check
  // below.
  const int64_t base = origin == dos_mode::kFromStart      ? 0
                       : origin == dos_mode::kFromPosition ? position
                                                           : int64_t{h.size};
  // Worked out in 64 bits, so a target below 0 or above the 32-bit range is seen instead of
  // wrapping round.
  const int64_t target = base + offset;
  if (origin > dos_mode::kFromEnd || target < 0 || target > int64_t{UINT32_MAX})
    return DosValue<uint32_t>::Failure(dos_error::kInvalidFunction);
  const auto to = static_cast<uint32_t>(target);
  // A file of an archive has no descriptor to move; for it bytesLeft alone is the position. A
  // failed host seek returns before bytesLeft changes, so the two stay in step.
  if (h.memory == nullptr) {
    if (uint16_t error = Drive().SeekFile(h.file, to); error != dos_error::kNone)
      return DosValue<uint32_t>::Failure(error);
  }
  // A target beyond the end is allowed; nothing is left there, so Read answers 0 bytes.
  h.bytesLeft = to < h.size ? h.size - to : 0;
  return DosValue<uint32_t>::Success(to);
}

DosResult DosFileSystem::Close(uint16_t handle) {
  logger_(0x3E00);
  if (handle == kStandardOutput) {
    if (!standardOutputOpen_) return {dos_error::kInvalidHandle};
    // Stays closed from here on: later calls of Read, Write and Close on this handle answer
    // kInvalidHandle.
    standardOutputOpen_ = false;
    return {};
  }
  // Closing another handle below kFirstFileHandle succeeds and does nothing.
  if (handle < kFirstFileHandle) return {};
  if (handle >= kHandles || !handles_[handle].InUse()) return {dos_error::kInvalidHandle};
  // A handle holds either a descriptor or memory, so both are let go. Archive bytes may live on in
  // readMember_ or in another handle.
  handles_[handle].file.Reset();
  handles_[handle].memory.reset();
  return {};
}

size_t DosFileSystem::OpenFileCount() const {
  return static_cast<size_t>(
      std::count_if(handles_.begin(), handles_.end(), [](const Handle& h) { return h.InUse(); }));
}

}  // namespace platform
