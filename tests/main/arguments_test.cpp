// zymbles' command line in memory: switch words, paths, refused words, and a catalogue named by file or folder.
#include "main/arguments.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/catalogue_format.h"
#include "catalogue/catalogue_place.h"
#include "errors/expected_messages.h"
#include "main/program.h"
#include "support/catalogue_images.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/memory_screen.h"
#include "support/run_outcome_print.h"
#include "support/scripted_keyboard.h"

namespace zymbles {
namespace {

using testing::CatalogueImage;
using testing::NumberedEntries;

// Each row is read against the same four files and four folders, so the rows together fix which
// reading wins. "/S" is a switch though a folder has that name, while "/SETUP" is the folder,
// because its exact name is found; "/setup" matches no name and falls back to the switch. An
// unknown option or a misplaced "--version" is reported ahead of another word that names nothing,
// as in "x --version".
TEST(ReadArguments, SortsEachWordIntoSwitchesACatalogueOrARefusal) {
  MemoryFileSystem files;
  // No entry in the folder list is called "notes", yet a row expects it as a folder: a file stored
  // below it is enough to make it one.
  files.Add("notes/zymble.dat", "");
  files.Add("cat.dat", "");
  files.Add("help", "");
  // Makes the row "/P 7" telling: the digit is refused as a misplaced pause although a file of
  // that name could have served as the catalogue.
  files.Add("7", "");
  // Folders named as switches: a word made of switches alone is never looked up.
  files.folders = {"/var", "/S", "/P5", "/SETUP"};
  const struct {
    std::vector<std::string> words;
    // The switches as the program receives them: upper case, words joined by one blank, empty
    // words dropped. So "/P", "" and "/S" give "/P /S", while the single word "/S/P" stays
    // unbroken.
    std::string tail;
    std::string catalogue;  // empty: the current folder's
    PathKind kind;
    // The whole message with its line end, or empty for an accepted command line. Where it is set,
    // the tail, catalogue and kind of the row are only placeholders that the loop doesn't compare.
    std::string refusal;
  } cases[] = {
      // DOS switches, in every form they were given.
      {{}, "", "", PathKind::kFolder, ""},
      {{"/S"}, "/S", "", PathKind::kFolder, ""},
      {{"/p5"}, "/P5", "", PathKind::kFolder, ""},
      {{"/s", "/p"}, "/S /P", "", PathKind::kFolder, ""},
      {{"/S/P"}, "/S/P", "", PathKind::kFolder, ""},
      {{"/s/p0"}, "/S/P0", "", PathKind::kFolder, ""},
      {{"/p%"}, "/P%", "", PathKind::kFolder, ""},
      {{"/s /p"}, "/S /P", "", PathKind::kFolder, ""},
      {{"/s/P/S"}, "/S/P/S", "", PathKind::kFolder, ""},
      // A longer word that begins as a switch is read for it.
      {{"/setup"}, "/SETUP", "", PathKind::kFolder, ""},
      {{"/Pause", "/s"}, "/PAUSE /S", "", PathKind::kFolder, ""},
      {{""}, "", "", PathKind::kFolder, ""},
      {{"/P", "", "/S"}, "/P /S", "", PathKind::kFolder, ""},
      // Any other word that names nothing is refused: it would run the catalogue and move it on.
      {{"emty"}, "", "", PathKind::kFolder, "zymbles: \"emty\" is no switch, file or folder; see \"zymbles --help\"\n"},
      {{"/S", "My Notes"}, "", "", PathKind::kFolder,
       "zymbles: \"My Notes\" is no switch, file or folder; see \"zymbles --help\"\n"},
      {{"HELLO", "/x"}, "", "", PathKind::kFolder, "zymbles: \"HELLO\" is no switch, file or folder; see \"zymbles --help\"\n"},
      {{"/x"}, "", "", PathKind::kFolder, "zymbles: unknown switch \"/x\"; see \"zymbles --help\"\n"},
      {{"/"}, "", "", PathKind::kFolder, "zymbles: unknown switch \"/\"; see \"zymbles --help\"\n"},
      {{"/S", "/?"}, "", "", PathKind::kFolder, "zymbles: \"/?\" stands alone on the command line; see \"zymbles --help\"\n"},
      // A digit alone after a bare "/P" was meant for the pause, even where a file has its name.
      {{"/P", "5"}, "", "", PathKind::kFolder,
       "zymbles: \"5\": the pause's digit goes right after the switch, as in /P5; see \"zymbles --help\"\n"},
      {{"/s/p", "0"}, "", "", PathKind::kFolder,
       "zymbles: \"0\": the pause's digit goes right after the switch, as in /P0; see \"zymbles --help\"\n"},
      {{"/P", "7"}, "", "", PathKind::kFolder,
       "zymbles: \"7\": the pause's digit goes right after the switch, as in /P7; see \"zymbles --help\"\n"},
      {{"/P1", "5"}, "", "", PathKind::kFolder, "zymbles: \"5\" is no switch, file or folder; see \"zymbles --help\"\n"},
      {{"5"}, "", "", PathKind::kFolder, "zymbles: \"5\" is no switch, file or folder; see \"zymbles --help\"\n"},
      {{"/P", "55"}, "", "", PathKind::kFolder, "zymbles: \"55\" is no switch, file or folder; see \"zymbles --help\"\n"},
      // A word that names a file or folder is the catalogue, whatever it looks like.
      {{"notes"}, "", "notes", PathKind::kFolder, ""},
      {{"notes/zymble.dat", "/p"}, "/P", "notes/zymble.dat", PathKind::kFile, ""},
      {{"/S", "cat.dat"}, "/S", "cat.dat", PathKind::kFile, ""},
      {{"help"}, "", "help", PathKind::kFile, ""},
      {{"/var"}, "", "/var", PathKind::kFolder, ""},
      {{"/SETUP"}, "", "/SETUP", PathKind::kFolder, ""},
      // Paths that name nothing: refused with the reason.
      {{"/var/pics"}, "", "", PathKind::kFolder, "zymbles: /var/pics: No such file or directory\n"},
      {{"/S", "../cats/zymble.dat"}, "", "", PathKind::kFolder, "zymbles: ../cats/zymble.dat: No such file or directory\n"},
      {{"./x"}, "", "", PathKind::kFolder, "zymbles: ./x: No such file or directory\n"},
      {{"x/y"}, "", "", PathKind::kFolder, "zymbles: x/y: No such file or directory\n"},
      {{"~/y"}, "", "", PathKind::kFolder, "zymbles: ~/y: No such file or directory\n"},
      {{"~"}, "", "", PathKind::kFolder, "zymbles: ~: No such file or directory\n"},
      {{"a\\b"}, "", "", PathKind::kFolder, "zymbles: a\\b: No such file or directory\n"},
      {{"zymble.dat"}, "", "", PathKind::kFolder, "zymbles: zymble.dat: No such file or directory\n"},
      {{"/S/"}, "", "", PathKind::kFolder, "zymbles: /S/: No such file or directory\n"},
      {{"/home/x/.local/share/zymbles/zymble.dat"}, "", "", PathKind::kFolder,
       "zymbles: /home/x/.local/share/zymbles/zymble.dat: No such file or directory\n"},
      // Options, and more than one catalogue.
      {{"-x"}, "", "", PathKind::kFolder, "zymbles: unknown option \"-x\"; see \"zymbles --help\"\n"},
      {{"/S", "--hlep", "/var/pics"}, "", "", PathKind::kFolder, "zymbles: unknown option \"--hlep\"; see \"zymbles --help\"\n"},
      {{"-"}, "", "", PathKind::kFolder, "zymbles: unknown option \"-\"; see \"zymbles --help\"\n"},
      {{"-h", "/S"}, "", "", PathKind::kFolder,
       "zymbles: \"-h\" stands alone on the command line; see \"zymbles --help\"\n"},
      {{"x", "--version"}, "", "", PathKind::kFolder,
       "zymbles: \"--version\" stands alone on the command line; see \"zymbles --help\"\n"},
      {{"notes", "/S", "cat.dat"}, "", "", PathKind::kFolder,
       "zymbles: \"notes\" and \"cat.dat\": one catalogue at most; see \"zymbles --help\"\n"},
  };
  for (const auto& c : cases) {
    std::string where;
    // Brackets keep blanks and empty words visible in a failure: "/S" and "My Notes" print as
    // [/S][My Notes].
    for (const std::string& word : c.words) where += "[" + word + "]";
    const Arguments arguments = ReadArguments(c.words, files);
    EXPECT_EQ(arguments.refusal, c.refusal) << where;
    // After a refusal the other results have no expected value here, so a new refusal row needs
    // nothing meaningful in those columns.
    if (!c.refusal.empty()) continue;
    EXPECT_EQ(arguments.commandTail, c.tail) << where;
    EXPECT_EQ(arguments.catalogue.path, c.catalogue) << where;
    EXPECT_EQ(arguments.catalogue.kind, c.kind) << where;
  }
}

// The path is worked out from its text: "." parts, doubled separators and a trailing separator go,
// but ".." stays, since after a symbolic link it leads to the parent of the link's target and
// folding it could name another place. An empty path gives the current folder, and the root keeps
// its only separator.
TEST(AbsolutePath, JoinsTheCurrentFolderAndDropsDotParts) {
  MemoryFileSystem files;
  const struct {
    const char* path;
    const char* absolute;
  } cases[] = {
      {".", "/home/user"},          {"", "/home/user"},           {"notes", "/home/user/notes"},
      {"./notes/", "/home/user/notes"}, {"../x/./y", "/home/user/../x/y"}, {"/var//pics/.", "/var/pics"},
      {"/", "/"},                   {"C:\\Notes\\.\\x", "C:\\Notes\\x"},
      // Windows names keep the form they were given: a drive's current folder, the long and
      // device namespaces, a server's share.
      {"C:", "C:"},                 {"c:notes\\.\\x\\", "c:notes\\x"},
      {"\\\\?\\Z:\\a\\.\\short.dat", "\\\\?\\Z:\\a\\.\\short.dat"},
      {"\\\\.\\Z:\\tmp\\\\sub\\", "\\\\.\\Z:\\tmp\\sub"},
      {"\\\\server\\share\\.\\cats", "\\\\server\\share\\cats"},
  };
  for (const auto& c : cases) EXPECT_EQ(AbsolutePath(files, c.path), c.absolute) << c.path;
  // A Windows current folder keeps its backslashes whatever the name was written with.
  files.currentFolder = "Z:\\tmp\\notes";
  EXPECT_EQ(AbsolutePath(files, "./zymble.dat"), "Z:\\tmp\\notes\\zymble.dat");
  // The separators inside the given name are turned too, not just the one that joins it to the
  // folder, so the result doesn't mix both kinds.
  EXPECT_EQ(AbsolutePath(files, "cats/zymble.dat"), "Z:\\tmp\\notes\\cats\\zymble.dat");
  // A drive letter without a backslash means the current folder of that drive. Joining it to the
  // Z: folder, or putting a backslash after the colon, would name a different file.
  EXPECT_EQ(AbsolutePath(files, "C:zymble.dat"), "C:zymble.dat");
  // The catalogue in a drive's current folder, not in its root.
  EXPECT_EQ(PathIn("C:", "zymble.dat"), "C:zymble.dat");
  // The folder already ends in a separator, so none is added.
  EXPECT_EQ(PathIn("C:\\", "zymble.dat"), "C:\\zymble.dat");
}

// Walks the text character by character, checking the length each lead byte announces and the
// continuation bytes after it, which is what a cut in the wrong place breaks. The value of the
// code point is not looked at. Empty text passes.
bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    // Without the cast, a lead byte such as 0xC3 would be negative where char is signed, and would
    // pass for ASCII in the comparison with 0x80.
    const auto lead = static_cast<unsigned char>(text[at]);
    // The limits are tried from the highest down, since a lead of 0xF0 also passes the lower ones.
    // Bytes 0x80 to 0xBF get 0: they only continue a character, so text that starts in the middle
    // of one is caught here.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // The first test also keeps the loop from standing still on a length of 0; the second finds a
    // character whose end was cut off, and must come before the bytes after the lead are read.
    if (length == 0 || at + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      // A continuation byte has 10 as its top two bits: 0xA9 & 0xC0 is 0x80, so the pair C3 A9
      // passes.
      if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

TEST(ReasonLine, ALongPathIsCutAtTheStartOfACharacterAndMarked) {
  // One extra byte in front shifts everything after it, so a cut at the same byte count meets the
  // two-byte letters at another offset. A single path could pass by luck.
  for (const std::size_t odd : {std::size_t{0}, std::size_t{1}}) {
    CataloguePlace place;
    place.inUse = true;
    place.path = std::string(odd, 'x');
    // Folders of two-byte letters, longer than any message holds.
    for (int i = 0; i < 60; ++i) place.path += "/\xC3\xA9\xC3\xA9\xC3\xA9";
    // The path comes to 431 or 432 bytes: 60 folders of 7 bytes, 11 for this name, and the odd
    // byte if there is one.
    place.path += "/zymble.dat";
    // The folder gets the same long text, so the message has to be cut whichever of the two it
    // names.
    place.folder = place.path;
    const RunError error(errors::kPermissionDenied, "Permission denied");
    for (const bool missing : {false, true}) {
      place.missing = missing;
      const TrapMessage message = ReasonLine(error, place);
      const std::string_view line = message.Text();
      EXPECT_TRUE(IsValidUtf8(line)) << line;
      EXPECT_NE(line.find("..."), std::string_view::npos) << line;
      EXPECT_LE(line.size(), TrapMessage::kCapacity);
    }
  }
}

// One in-memory machine for the tests below. Its files and screen outlive a call of Main, so a
// second call finds the state the first one saved, and a test can still add files or faults before
// it runs.
struct NamedRun {
  MemoryFileSystem files;
  MemoryScreen screen;
  ScriptedKeyboard keyboard;
  FixedClock clock{"10:20:30"};
  // Must stay below the four members it is built from: members are initialised in the order of
  // their declaration.
  Services services{files, screen, keyboard, clock};

  RunOutcome Main(std::vector<const char*> words) {
    // The program's name takes the place of argv[0], so the tables list just the words a user
    // types. The vector is a copy, which lets a row be run more than once.
    words.insert(words.begin(), "zymbles");
    // The qualification is needed: inside this struct a plain Main would find the member function
    // instead.
    return zymbles::Main(static_cast<int>(words.size()), words.data(), services);
  }
};

// The named catalogue must be read and saved while the one in the current folder stays untouched.
// The second row also finds ZYMBLE.DAT in upper case inside the named folder.
TEST(MainWithACatalogueNamed, AFileOrAFolderIsUsedAsTheCurrentFoldersCatalogueWouldBe) {
  const std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(4));
  const struct {
    const char* stored;  // the catalogue's name
    std::vector<const char*> words;
  } cases[] = {
      {"notes/zymble.dat", {"notes"}},
      {"notes/ZYMBLE.DAT", {"notes", "/p0"}},
      {"notes/zymble.dat", {"notes/zymble.dat"}},
      {"cats.bin", {"cats.bin"}},
  };
  for (const auto& c : cases) {
    NamedRun run;
    const auto file = run.files.Add(c.stored, image);
    // A run that ignored its argument would still succeed with this file, showing the same
    // entries; only its changed bytes would give the mistake away.
    const auto decoy = run.files.Add("zymble.dat", image);
    // The second round proves that the position was saved: the header goes from entry 1 to "00 2
    // 0" and then to "00 3 0", the last digit being the method.
    for (int n = 1; n <= 2; ++n) {
      EXPECT_EQ(run.Main(c.words), RunOutcome::Exited(0)) << c.stored;
      EXPECT_EQ(file->bytes.substr(0, 6), "00 " + std::to_string(n + 1) + " 0") << c.stored;
    }
    // Entry 2 is shown by the second run, which can only get there from the position the first one
    // saved.
    EXPECT_NE(run.screen.printed.find("Entry number 2"), std::string::npos) << c.stored;
    EXPECT_EQ(run.screen.messages, "") << c.stored;
    EXPECT_FALSE(file->locked) << c.stored;
    EXPECT_EQ(decoy->bytes, image) << c.stored << ": the current folder's catalogue is left alone";
  }
}

// Every row gets as far as looking for or opening its catalogue, so it ends with status 1, not the
// status of a refused command line. The expected text is compared whole, with the path made
// absolute even where the word was relative.
TEST(MainWithACatalogueNamed, FailuresNameTheFileOrTheFolderAfterTheFixedMessage) {
  // Also the raw material for damaged files: one row puts another header before its remaining
  // records, another keeps only its first two records.
  const std::string sound = CatalogueImage(1, kIncrementing, NumberedEntries(2));
  const struct {
    const char* what;
    const char* stored;  // empty: no catalogue
    std::string image;
    bool writable;
    std::vector<const char*> words;
    std::string messages;
  } cases[] = {
      {"no catalogue in the folder", "", "", true, {"notes"},
       expected::kNoAccess + expected::NoCatalogueIn("/home/user/notes")},
      {"read-only", "notes/zymble.dat", sound, false, {"notes"},
       expected::kNoAccess + expected::ReasonLine("/home/user/notes/zymble.dat", "Path/File access error")},
      {"damaged state", "cat.dat", CatalogueImage(3, kIncrementing, NumberedEntries(2)), true, {"cat.dat"},
       expected::kStateDamaged + expected::ReasonLine("/home/user/cat.dat", "the saved entry is 3, past the last one, 2")},
      {"saved entry 0", "/data/zymble.dat", CatalogueImage(0, kIncrementing, NumberedEntries(2)), true, {"/data"},
       expected::kStateDamaged + expected::ReasonLine("/data/zymble.dat", "the saved entry is 0, before the first one, 1")},
      {"method 3", "zymble.dat", testing::HeaderWithState("00 1 3") + sound.substr(kRecordLength), true, {},
       expected::kStateDamaged + expected::ReasonLine("/home/user/zymble.dat", "the saved method is 3, not 0, 1 or 2")},
      {"too short", "zymble.dat", sound.substr(0, 2 * kRecordLength), true, {"/P"},
       expected::kStateDamaged + expected::ReasonLine("/home/user/zymble.dat", expected::kNoEntry)},
      // A text source is told so, with the build that makes a catalogue of it.
      {"a text source", "zymbles.txt", "# The example\nMorning-\tA new day.\nCaf\xC3\xA9-\tCoffee.\n", true, {"zymbles.txt"},
       "zymbles: /home/user/zymbles.txt is a text source, not a catalogue; make a catalogue of it in this folder with:"
       " zymbledat build /home/user/zymbles.txt -o zymble.dat\n"},
      {"a text source with a BOM, CRLF and a blank in its name", "my notes.txt",
       "\xEF\xBB\xBFOne\tFirst\r\n" + std::string(200, 'x') + "\tLong\r\n", true, {"/P", "my notes.txt"},
       "zymbles: /home/user/my notes.txt is a text source, not a catalogue; make a catalogue of it in this folder with:"
       " zymbledat build \"/home/user/my notes.txt\" -o zymble.dat\n"},
      // Text without a TAB, or only in comments, or text among binary bytes, is no source.
      {"text without a TAB", "notes.txt", "just some words\nand more\n", true, {"notes.txt"},
       expected::kStateDamaged + expected::ReasonLine("/home/user/notes.txt", expected::kNoEntry)},
      {"a TAB in a comment only", "notes.txt", "# a\tb\nwords\n", true, {"notes.txt"},
       expected::kStateDamaged + expected::ReasonLine("/home/user/notes.txt", expected::kNoEntry)},
      {"a control byte", "notes.bin", "One\tFirst\n\x01\n", true, {"notes.bin"},
       expected::kStateDamaged + expected::ReasonLine("/home/user/notes.bin", expected::kNoEntry)},
      {"a byte that is no UTF-8", "notes.bin", "One\tFirst\n\x9F\n", true, {"notes.bin"},
       expected::kStateDamaged + expected::ReasonLine("/home/user/notes.bin", expected::kNoEntry)},
  };
  for (const auto& c : cases) {
    NamedRun run;
    // Needed by the row that stores no file: without this folder the word "notes" would name
    // nothing and be refused before any catalogue was looked for.
    run.files.folders.insert("notes");
    std::shared_ptr<MemoryFileImage> file;
    if (*c.stored != '\0') file = run.files.Add(c.stored, c.image, c.writable);
    EXPECT_EQ(run.Main(c.words), RunOutcome::Exited(1)) << c.what;
    EXPECT_EQ(run.screen.messages, c.messages) << c.what;
    // Null in the row without a catalogue. In the others the failed run must leave each byte as it
    // was, the text sources included.
    if (file) {
      EXPECT_EQ(file->bytes, c.image) << c.what;
    }
  }
}

// A shortened path may appear in the explanation, but in the command to copy it would name no
// file, so the word SOURCE stands there instead.
TEST(MainWithACatalogueNamed, ATextSourceTooLongToNameTwiceGetsTheCommandWithoutACutName) {
  NamedRun run;
  const std::string name = std::string(400, 'n') + ".txt";
  run.files.Add(name, "One\tFirst\n");
  EXPECT_EQ(run.Main({name.c_str()}), RunOutcome::Exited(1));
  const std::string& told = run.screen.messages;
  // The cut is made at the front, which keeps the end of the path, the part that tells files
  // apart.
  EXPECT_EQ(told.rfind("zymbles: ...", 0), 0u) << told;
  EXPECT_NE(told.find(std::string(100, 'n') + ".txt is a text source, not a catalogue"), std::string::npos) << told;
  EXPECT_TRUE(told.ends_with("with: zymbledat build SOURCE -o zymble.dat\n")) << told;
  // Together with the check of the ending, this shows that the message is one complete line, its
  // line end not lost to the cut.
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
}

TEST(MainWithACatalogueNamed, ACurrentFolderThatCannotBeToldLeavesTheNamesAsGivenAndTheFailureAsItWas) {
  NamedRun run;
  run.files.folders.insert("notes");
  // The absolute form can't be built now. The message falls back to "notes/zymble.dat", and the
  // damage found in the file must still be what is reported, not the trouble with the folder.
  run.files.currentFolderGone = true;
  const auto file = run.files.Add("notes/zymble.dat", CatalogueImage(3, kIncrementing, NumberedEntries(2)));
  EXPECT_EQ(run.Main({"notes"}), RunOutcome::Exited(1));
  EXPECT_EQ(run.screen.messages,
            expected::kStateDamaged + expected::ReasonLine("notes/zymble.dat", "the saved entry is 3, past the last one, 2"));
}

// A refused word must not fall through to the current folder's catalogue, which would show an
// entry and move the position on. A sound catalogue therefore lies there in each run, and "help"
// is refused here because no file has that name.
TEST(MainWithACatalogueNamed, ARefusedCommandLineEndsWithStatusTwoAndOpensNothing) {
  for (const std::vector<const char*>& words : std::vector<std::vector<const char*>>{
           {"-x"}, {"--hlep"}, {"-v"}, {"/S", "/var/pics"}, {"/P", "../cats/zymble.dat"}, {"zymble.dat", "."},
           {"emty"}, {"help"}, {"My Notes"}, {"/P", "5"}, {"/?", "/S"}}) {
    NamedRun run;
    const std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(2));
    const auto file = run.files.Add("zymble.dat", image);
    // With no failing operation set, the plan only counts. Looking up whether a word names
    // something is not counted, so the refusals that need such a lookup still expect 0.
    FaultPlan counting;
    run.files.faults = &counting;
    EXPECT_EQ(run.Main(words), RunOutcome::Exited(kUsageStatus)) << words[0];
    EXPECT_EQ(counting.operations, 0) << words[0] << ": nothing opened";
    EXPECT_EQ(run.screen.printed, "") << words[0];
    // Exactly one line: a refusal adds neither the fixed multi-line message nor a second
    // complaint, even where several words are at fault.
    EXPECT_EQ(std::count(run.screen.messages.begin(), run.screen.messages.end(), '\n'), 1) << run.screen.messages;
    EXPECT_EQ(run.screen.messages.rfind("zymbles: ", 0), 0u) << run.screen.messages;
    EXPECT_EQ(file->bytes, image) << words[0];
  }
}

}  // namespace
}  // namespace zymbles
