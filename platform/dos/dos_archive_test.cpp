// SPDX-License-Identifier: MIT
// Archives seen as folders through the DOS services, on archives made in the test (zip, tar.gz,
// 7z, tar, LHA): what find-first shows of an archive and in it, nested folders and long names with
// their aliases, entering and leaving, the same bytes read as from disk, and the bounds (a
// damaged archive, an encrypted file, a file too large, a bomb); without archives shown, the
// archive is the file it is. Also the catalogue's rules on awkward paths and a file of an
// archive named by a host path through it.
#include "platform/dos/dos_archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos_file_system.h"
#include "tests/support/archive_maker.h"
#include "tests/support/dos_test_tree.h"

namespace platform {
namespace {

using testing::ArchiveEnding;
using testing::ArchiveKind;
using testing::ArchiveMember;
using testing::ByName;
using testing::DosMachine;
using testing::ListAll;
using testing::MakeArchive;
using testing::NamesOf;
using testing::ReadWhole;
using testing::TempTree;

// The attribute mask handed to the listings below: all six low bits set, so entries with the
// hidden (0x02) or directory (0x10) bit are asked for along with plain files.
constexpr uint8_t kEverything = 0x3F;

// A machine's setup with C: at the tree and archives shown as folders.
MachineConfig ShowingArchives(const TempTree& tree) {
  MachineConfig config;
  config.dos.driveRoot = tree.Root();
  // Turns on the behaviour under test; a machine made from a bare root, as in
  // WithoutTheOptionAnArchiveIsTheFileItIs, leaves it at its default.
  config.dos.archives = true;
  return config;
}

// A picture with a SAUCE record at its end: the bytes a viewer must get whole.
std::string Picture(const std::string& text) {
  // 11 bytes of escape sequences, the text, then the 0x1A that ends the visible part: 16 bytes for
  // "DEEP", so its record starts at offset 16.
  std::string bytes = "\x1b[2J\x1b[1;33m" + text + "\x1a";
  // 7 + 121 = 128 bytes, the fixed length of a SAUCE record. The seek test goes back by 128 from
  // the end and relies on this.
  std::string sauce = "SAUCE00" + std::string(121, ' ');
  // Five characters replace five, so the record keeps its length.
  sauce.replace(7, 5, "Title");
  return bytes + sauce;
}

// The one pack that the tests share. They address members by index (1, 3 and 5 for the contents)
// and expect listings in this order, so inserting or moving a member breaks them. No member names
// "art/" itself: that folder must come from the paths of the files under it, while "empty/" is a
// folder that has an entry of its own.
const std::vector<ArchiveMember>& PackMembers() {
  static const std::vector<ArchiveMember> members = {
      {"FILE_ID.DIZ", "a pack of 1994"},
      {"zO-TheDefinitiveChickDrawingTutorial.ans", Picture("CHICK")},
      {"zO-flyingEagleTutorial.ANS", Picture("EAGLE")},
      {"art/1994/deep picture.ans", Picture("DEEP")},
      {"empty/", ""},
      {"art/Readme", std::string(5000, 'r')},
  };
  return members;
}

// Runs the same expectations over the same pack in each archive format, so that a format which
// orders, names or sizes its members differently shows up as a failure of its own kind.
class ArchiveKinds : public ::testing::TestWithParam<ArchiveKind> {
 protected:
  void SetUp() override {
    // The ending matters as much as the contents: whether a file is shown as a folder goes by its
    // name, as the damaged archives further down show.
    name = "pack" + ArchiveEnding(GetParam());
    tree.File(name, MakeArchive(GetParam(), PackMembers()));
    // A plain file beside the archive, the control that must not get the archive folder bit.
    tree.File("plain.ans", Picture("PLAIN"));
  }
  std::string Dos() const { return "C:\\" + UpperAscii(name); }
  TempTree tree;
  std::string name;
};

TEST_P(ArchiveKinds, AnArchiveIsAFolderOfItsFilesWithNestedFoldersAndAliasesOfLongNames) {
  DosMachine m(ShowingArchives(tree));
  // The archive in its directory: a folder DOS can tell from a directory by one bit.
  const auto root = ByName(ListAll(m.Dos(), "C:\\*.*", kEverything));
  const std::string entry = UpperAscii(name) == ValidDosName(name) ? UpperAscii(name) : "";
  // The archive's DOS name is looked up by its attribute bit instead of being written down, since
  // it depends on the ending: a host name with two dots, like pack.tar.gz, is no 8.3 name and is
  // listed under an alias.
  std::string archiveEntry;
  for (const auto& [dosName, listed] : root)
    if ((listed.attributes & dos_attr::kArchiveFolder) != 0) archiveEntry = dosName;
  // Stops here if no entry had the bit; the lookups below would otherwise ask for an empty name.
  ASSERT_FALSE(archiveEntry.empty());
  EXPECT_EQ(root.at(archiveEntry).attributes, dos_attr::kDirectory | dos_attr::kArchiveFolder);
  EXPECT_EQ(root.at("PLAIN.ANS").attributes & dos_attr::kArchiveFolder, 0);
  const std::string top = "C:\\" + archiveEntry;

  const auto listed = ListAll(m.Dos(), top + "\\*.*", kEverything);
  // After the dot entries, names come in the order the archive first mentions them. ART precedes
  // EMPTY because "art/1994/deep picture.ans" comes before "empty/", and the later "art/Readme"
  // adds no second ART. The long names give six characters and a number: "zO-TheDefinitive..."
  // becomes ZO-THE~1.
  EXPECT_EQ(NamesOf(listed), (std::vector<std::string>{".", "..", "FILE_ID.DIZ", "ZO-THE~1.ANS",
                                                       "ZO-FLY~1.ANS", "ART", "EMPTY"}));
  const auto byName = ByName(listed);
  EXPECT_EQ(byName.at("ART").attributes, dos_attr::kDirectory);
  EXPECT_EQ(byName.at("EMPTY").attributes, dos_attr::kDirectory);
  // Files in an archive carry the read-only bit, which agrees with the refusal to open them for
  // writing tested below.
  EXPECT_EQ(byName.at("FILE_ID.DIZ").attributes, dos_attr::kArchive | dos_attr::kReadOnly);
  EXPECT_EQ(byName.at("FILE_ID.DIZ").size, 14u);
  EXPECT_EQ(byName.at("ZO-THE~1.ANS").size, PackMembers()[1].bytes.size());
  // 1 January 1994 in local time, as the members were stamped.
  EXPECT_EQ(byName.at("FILE_ID.DIZ").date >> 9, 1994 - 1980);
  // The space is dropped before the name is cut to six characters, so "deep picture" gives
  // DEEPPI~1 and not "DEEP P~1".
  EXPECT_EQ(NamesOf(ListAll(m.Dos(), top + "\\ART\\1994\\*.*", kEverything)),
            (std::vector<std::string>{".", "..", "DEEPPI~1.ANS"}));
  // The pattern is matched against the aliases, and the dot entries do not match it.
  EXPECT_EQ(NamesOf(ListAll(m.Dos(), top + "\\ZO-*.ANS", kEverything)),
            (std::vector<std::string>{"ZO-THE~1.ANS", "ZO-FLY~1.ANS"}));
  uint16_t error = 0;
  // An empty folder still has its dot entries; a listing with nothing at all is what an archive
  // that cannot be read gives.
  EXPECT_EQ(NamesOf(ListAll(m.Dos(), top + "\\EMPTY\\*.*", kEverything, &error)),
            (std::vector<std::string>{".", ".."}));

  // Each file reads exactly as its bytes, nested or not.
  EXPECT_EQ(ReadWhole(m.Dos(), top + "\\ZO-THE~1.ANS"), PackMembers()[1].bytes);
  // Lower case on purpose: aliases are found whatever the case of the path.
  EXPECT_EQ(ReadWhole(m.Dos(), top + "\\art\\1994\\deeppi~1.ans"), PackMembers()[3].bytes);
  EXPECT_EQ(ReadWhole(m.Dos(), top + "\\ART\\README"), PackMembers()[5].bytes);
  // Reading whole files must leave no handle open.
  EXPECT_EQ(m.Dos().OpenFileCount(), 0u);
}

TEST_P(ArchiveKinds, FoldersAreEnteredAndLeftAsDirectoriesAndFilesSeekAsOnDisk) {
  DosMachine m(ShowingArchives(tree));
  std::string top;
  for (const auto& listed : ListAll(m.Dos(), "C:\\*.*", kEverything))
    if ((listed.attributes & dos_attr::kArchiveFolder) != 0) top = listed.name;
  // The names without a drive or leading backslash in the following checks are resolved from this
  // folder, inside the archive.
  ASSERT_TRUE(m.Dos().ChangeDirectory("\\" + top + "\\ART\\1994").Ok());
  EXPECT_EQ(m.Dos().CurrentDirectory(0).value, top + "\\ART\\1994");
  EXPECT_EQ(ReadWhole(m.Dos(), "DEEPPI~1.ANS"), PackMembers()[3].bytes);
  EXPECT_EQ(m.Dos().GetAttributes("DEEPPI~1.ANS").value, dos_attr::kArchive | dos_attr::kReadOnly);
  EXPECT_EQ(m.Dos().GetAttributes("..").value, dos_attr::kDirectory);
  // With the trailing backslash the path means the folder inside, a plain directory. Without it
  // the same name means the archive's entry in C:\, which also has the archive folder bit.
  EXPECT_EQ(m.Dos().GetAttributes("C:\\" + top + "\\").value, dos_attr::kDirectory);
  // A missing last name is "file not found" when attributes are asked for, but "path not found"
  // when a directory is to be entered, as the next line checks.
  EXPECT_EQ(m.Dos().GetAttributes("NOTHERE.ANS").error, dos_error::kFileNotFound);
  EXPECT_EQ(m.Dos().ChangeDirectory("NOWHERE").error, dos_error::kPathNotFound);
  // A file of an archive is no folder, and nothing of an archive is opened for writing.
  EXPECT_EQ(m.Dos().ChangeDirectory("..\\README").error, dos_error::kPathNotFound);
  EXPECT_EQ(m.Dos().Open("DEEPPI~1.ANS", dos_mode::kReadWrite).error, dos_error::kAccessDenied);
  // A folder cannot be opened even for reading, and the error is the one DosDrive::OpenFile gives
  // for a directory on disk.
  EXPECT_EQ(m.Dos().Open("..", dos_mode::kRead).error, dos_error::kAccessDenied);

  // Seeks from the start, the position and the end, as a viewer reads a SAUCE record.
  auto opened = m.Dos().Open("DEEPPI~1.ANS", dos_mode::kRead);
  ASSERT_TRUE(opened.Ok());
  const std::string& bytes = PackMembers()[3].bytes;
  // The file is 16 + 128 = 144 bytes, so 128 back from the end is offset 16, the first byte of the
  // record.
  EXPECT_EQ(m.Dos().Seek(opened.value, dos_mode::kFromEnd, -128).value, bytes.size() - 128);
  // Larger than the 128 bytes that are left, so the read has to come back short and report its
  // true count.
  std::vector<uint8_t> tail(200);
  auto read = m.Dos().Read(opened.value, tail);
  ASSERT_TRUE(read.Ok());
  EXPECT_EQ(std::string(tail.begin(), tail.begin() + read.value), bytes.substr(bytes.size() - 128));
  // The read above left the position at the end of the file. This goes back to offset 2, one
  // further is 3, and the read of three bytes must then give offsets 3 to 5.
  EXPECT_EQ(m.Dos().Seek(opened.value, dos_mode::kFromStart, 2).value, 2u);
  EXPECT_EQ(m.Dos().Seek(opened.value, dos_mode::kFromPosition, 1).value, 3u);
  read = m.Dos().Read(opened.value, std::span(tail).first(3));
  EXPECT_EQ(std::string(tail.begin(), tail.begin() + read.value), bytes.substr(3, 3));
  EXPECT_TRUE(m.Dos().Close(opened.value).Ok());

  // ".." out of the archive's top is the directory that holds it.
  ASSERT_TRUE(m.Dos().ChangeDirectory("..\\..\\..").Ok());
  // From ART\1994 two steps up reach the archive's top and the third leaves it. The root's current
  // directory is the empty string.
  EXPECT_EQ(m.Dos().CurrentDirectory(0).value, "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArchiveKinds,
                         ::testing::Values(ArchiveKind::kZip, ArchiveKind::kTarGz,
                                           ArchiveKind::kSevenZip, ArchiveKind::kTar,
                                           ArchiveKind::kLha),
                         [](const auto& kind) {
                           // Google Test needs a distinct name for each parameter. The default
                           // case stands for kTar, so a kind added to the list needs a case here
                           // or its name collides with "Tar".
                           switch (kind.param) {
                             case ArchiveKind::kZip:
                               return "Zip";
                             case ArchiveKind::kTarGz:
                               return "TarGz";
                             case ArchiveKind::kSevenZip:
                               return "SevenZip";
                             case ArchiveKind::kLha:
                               return "Lha";
                             default:
                               return "Tar";
                           }
                         });

TEST(Archives, WithoutTheOptionAnArchiveIsTheFileItIs) {
  TempTree tree;
  const std::string bytes = MakeArchive(ArchiveKind::kZip, PackMembers());
  tree.File("pack.zip", bytes);
  DosMachine m(tree.Root());
  const auto root = ByName(ListAll(m.Dos(), "C:\\*.*", kEverything));
  // Exactly the archive attribute: neither a directory bit nor the read-only bit that files inside
  // a shown archive have.
  EXPECT_EQ(root.at("PACK.ZIP").attributes, dos_attr::kArchive);
  EXPECT_EQ(root.at("PACK.ZIP").size, bytes.size());
  EXPECT_EQ(ReadWhole(m.Dos(), "C:\\PACK.ZIP"), bytes);
  // Here the name is a regular file in the middle or at the end of a directory path, so entering
  // it, listing it and opening something below it all fail with the same error.
  EXPECT_EQ(m.Dos().ChangeDirectory("C:\\PACK.ZIP").error, dos_error::kPathNotFound);
  uint16_t error = 0;
  ListAll(m.Dos(), "C:\\PACK.ZIP\\*.*", kEverything, &error);
  EXPECT_EQ(error, dos_error::kPathNotFound);
  EXPECT_EQ(m.Dos().Open("C:\\PACK.ZIP\\FILE_ID.DIZ", dos_mode::kRead).error,
            dos_error::kPathNotFound);
}

// ---- the bounds

std::string DamagedZip() {
  // Zip record signatures begin with "PK", the end record's included. Overwriting one letter of
  // each spoils them while the file keeps its length.
  std::string bytes = MakeArchive(ArchiveKind::kZip, PackMembers());
  // The central directory and the local headers' signatures gone: nothing left to read.
  for (size_t at = bytes.find("PK"); at != std::string::npos; at = bytes.find("PK", at + 2))
    bytes[at] = 'X';
  return bytes;
}

TEST(ArchiveBounds, ADamagedArchiveIsAFolderThatCannotBeEntered) {
  TempTree tree;
  // Three ways to fail: signatures spoiled, never an archive at all, and a compressed stream that
  // ends too early. All three have an archive's ending, which is enough to be shown as a folder.
  tree.File("damaged.zip", DamagedZip());
  tree.File("notazip.zip", "just text, not an archive");
  tree.File("cut.tgz", MakeArchive(ArchiveKind::kTarGz, PackMembers()).substr(0, 60));  // cut short
  DosMachine m(ShowingArchives(tree));
  for (const std::string top : {"C:\\DAMAGED.ZIP", "C:\\NOTAZIP.ZIP", "C:\\CUT.TGZ"}) {
    SCOPED_TRACE(top);
    uint16_t error = 0;
    // Not even "." and ".." are given, so a program cannot take the archive for an empty folder.
    EXPECT_TRUE(ListAll(m.Dos(), top + "\\*.*", kEverything, &error).empty());
    EXPECT_EQ(error, dos_error::kPathNotFound);
    EXPECT_EQ(m.Dos().ChangeDirectory(top).error, dos_error::kPathNotFound);
    EXPECT_EQ(m.Dos().GetAttributes(top + "\\").error, dos_error::kPathNotFound);
    // Its own entry still describes it, as a listing shows it.
    EXPECT_EQ(m.Dos().GetAttributes(top).value, dos_attr::kDirectory | dos_attr::kArchiveFolder);
  }
  // The failed changes of directory must leave the current directory where it was.
  EXPECT_EQ(m.Dos().CurrentDirectory(0).value, "");
}

TEST(ArchiveBounds, EncryptedLargeAndBombLikeFilesAreListedButNotRead) {
  TempTree tree;
  tree.File("locked.zip",
            MakeArchive(ArchiveKind::kEncryptedZip, {{"secret.ans", Picture("SECRET")}}));
  // Beyond the 64 MB a file may have, and far within it but expanding as only a bomb does;
  // beside each, a file that reads.
  tree.File("large.zip", MakeArchive(ArchiveKind::kZip, {{"large.ans", std::string(65u << 20, ' ')},
                                                         {"fine.ans", Picture("FINE")}}));
  tree.File("bomb.7z",
            MakeArchive(ArchiveKind::kSevenZip,
                        {{"fine.ans", Picture("FINE")}, {"bomb.ans", std::string(8u << 20, 0)}}));
  // The bomb comes first here and last in bomb.7z, so refusing it must not spoil the reading of
  // its neighbour in either order.
  tree.File("bomb.zip", MakeArchive(ArchiveKind::kZip, {{"bomb.ans", std::string(8u << 20, 0)},
                                                        {"fine.ans", Picture("FINE")}}));
  DosMachine m(ShowingArchives(tree));
  struct Case {
    std::string path;
    uint32_t listedSize;
  } cases[] = {{"C:\\LOCKED.ZIP\\SECRET.ANS", static_cast<uint32_t>(Picture("SECRET").size())},
               {"C:\\LARGE.ZIP\\LARGE.ANS", 65u << 20},
               {"C:\\BOMB.7Z\\BOMB.ANS", 8u << 20},
               {"C:\\BOMB.ZIP\\BOMB.ANS", 8u << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string folder = c.path.substr(0, c.path.rfind('\\'));
    const auto listed = ByName(ListAll(m.Dos(), folder + "\\*.*", kEverything));
    const std::string file = c.path.substr(c.path.rfind('\\') + 1);
    // The lookup on the next line needs the entry to exist.
    ASSERT_EQ(listed.count(file), 1u);
    EXPECT_EQ(listed.at(file).size, c.listedSize);
    // Access denied and not "file not found": the name is listed with its full size, and only its
    // contents are refused.
    EXPECT_EQ(m.Dos().Open(c.path, dos_mode::kRead).error, dos_error::kAccessDenied);
    // LOCKED.ZIP has no such neighbour, so this check does not apply to it.
    if (listed.count("FINE.ANS") != 0) {
      EXPECT_EQ(ReadWhole(m.Dos(), folder + "\\FINE.ANS"), Picture("FINE"));
    }
  }
  // A refused open must not use up a handle.
  EXPECT_EQ(m.Dos().OpenFileCount(), 0u);
}

TEST(ArchiveBounds, ACompressedStreamThatExpandsLikeABombIsNotListed) {
  TempTree tree;
  tree.File("bomb.tgz",
            MakeArchive(ArchiveKind::kTarGz,
                        {{"fine.ans", Picture("FINE")}, {"zeros.bin", std::string(8u << 20, 0)}}));
  // A tar has no index, so listing a compressed one means expanding the stream; the bound is
  // therefore met while the catalogue is read, not when a file is opened. The catalogue is asked
  // directly because the drive reports just "path not found", the same as for a damaged archive.
  const int fd = ::open(tree.Path("bomb.tgz").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ArchiveCatalog catalog;
  EXPECT_EQ(catalog.Read(fd, 0), ArchiveFailure::kBomb);
  ::close(fd);
  DosMachine m(ShowingArchives(tree));
  EXPECT_EQ(m.Dos().ChangeDirectory("C:\\BOMB.TGZ").error, dos_error::kPathNotFound);
}

// ---- the catalogue's rules

TEST(ArchiveCatalogue, AwkwardPathsAreTakenApartAndWhatNamesNothingIsLeftOut) {
  TempTree tree;
  // Backslashes separate folders, and "." parts are dropped. A path with ".." is left out whole,
  // even "in/../out.ans", which would stay inside, and it leaves no folder "in" behind. Of two
  // equal paths the first wins, and a file already called "name" keeps "name/under.ans" from
  // making a folder of it.
  tree.File("odd.zip", MakeArchive(ArchiveKind::kZip, {
                                                          {"dos\\style\\PIC.ANS", "backslashes"},
                                                          {"./here/./a.ans", "dots"},
                                                          {"../outside.ans", "escapes"},
                                                          {"in/../out.ans", "escapes too"},
                                                          {"twice.ans", "first"},
                                                          {"twice.ans", "second"},
                                                          {"name", "a file"},
                                                          {"name/under.ans", "under a file"},
                                                      }));
  // Stays open until the end: the catalogue is read through it, and so are the members' bytes
  // afterwards.
  const int fd = ::open(tree.Path("odd.zip").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ArchiveCatalog catalog;
  // Awkward members are skipped one by one; they do not make the archive as a whole fail.
  ASSERT_EQ(catalog.Read(fd, 0), ArchiveFailure::kNone);
  std::vector<std::string> top;
  for (uint32_t item : catalog.FolderAt(ArchiveCatalog::kTop).items)
    top.push_back(catalog.ItemAt(item).name);
  EXPECT_EQ(top, (std::vector<std::string>{"dos", "here", "twice.ans", "name"}));
  // The lookups use the other separator from the stored paths: slashes for the member stored with
  // backslashes, and a backslash for the one stored with slashes.
  for (const auto& [path, bytes] :
       std::vector<std::pair<std::string, std::string>>{{"dos/style/PIC.ANS", "backslashes"},
                                                        {"here\\a.ans", "dots"},
                                                        {"twice.ans", "first"},
                                                        {"name", "a file"}}) {
    SCOPED_TRACE(path);
    const auto item = catalog.FindByPath(path);
    ASSERT_TRUE(item.has_value());
    std::vector<uint8_t> read;
    EXPECT_EQ(ReadArchiveMember(fd, catalog, *item, read), ArchiveFailure::kNone);
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
  }
  EXPECT_FALSE(catalog.FindByPath("name/under.ans").has_value());
  EXPECT_FALSE(catalog.FindByPath("outside.ans").has_value());
  ::close(fd);
}

TEST(ArchiveNames, OnlyArchiveEndingsInAnyCaseAreArchives) {
  // Case does not matter, and a tar's compression may be given as a second ending or folded into
  // one, like .tgz.
  for (const char* name :
       {"PACK.ZIP", "pack.zip", "a.LzH", "a.lha", "a.rar", "a.7z", "a.tar", "a.tgz", "a.tar.gz",
        "a.TAR.BZ2", "a.tar.xz", "a.tar.zst", "a.tbz2", "a.txz"})
    EXPECT_TRUE(IsArchiveName(name)) << name;
  // The near misses: no dot, nothing before the dot, compression without a tar (a.gz), a longer
  // ending (a.zipx), and an archive's ending that is not the last one (a.zip.ans).
  for (const char* name :
       {"zip", ".zip", "a.ans", "a.gz", "a.zipx", "a.arj", "a.cpio", "a.zip.ans", ""})
    EXPECT_FALSE(IsArchiveName(name)) << name;
}

TEST(ArchivePaths, AFileOfAnArchiveIsReadByAHostPathThroughIt) {
  TempTree tree;
  tree.Directory("packs");
  tree.File("packs/pack.7z", MakeArchive(ArchiveKind::kSevenZip, PackMembers()));
  std::vector<uint8_t> bytes;
  std::string reason;
  // The archive stands in the middle of the host path: what is before and including pack.7z is
  // found on disk, and the rest is looked up in its catalogue by its long names, not by DOS
  // aliases.
  ASSERT_TRUE(
      ReadArchiveMemberAtPath(tree.Path("packs/pack.7z/art/1994/deep picture.ans"), bytes, reason))
      << reason;
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), PackMembers()[3].bytes);
  EXPECT_FALSE(ReadArchiveMemberAtPath(tree.Path("packs/pack.7z/nothere.ans"), bytes, reason));
  EXPECT_EQ(reason, "no such file in the archive");
  // A folder of the archive has no bytes to give, so it is reported like a missing file.
  EXPECT_FALSE(ReadArchiveMemberAtPath(tree.Path("packs/pack.7z/art"), bytes, reason));
  EXPECT_EQ(reason, "no such file in the archive");
  // The name has an archive's ending, but no such file exists on disk, which gives a different
  // reason from a file missing inside an archive.
  EXPECT_FALSE(ReadArchiveMemberAtPath(tree.Path("packs/none.zip/a.ans"), bytes, reason));
  EXPECT_EQ(reason, "no archive on the path");
}

}  // namespace
}  // namespace platform
