// The Windows file system on real files (under wine in CI): a catalogue another program holds
// open sharing reads only is read and refuses the write; a replacement leaves no temporary of its
// own, removes a crashed build's and keeps a live build's.
#include "windows/windows_file_system.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "errors/run_error.h"

namespace zymbles {
namespace {

namespace fs = std::filesystem;

// On Windows path.string() converts to the narrow code page, which can lose characters. u8string()
// gives UTF-8, but as char8_t, so the bytes are copied one by one into a plain string.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// GoogleTest builds a new fixture object for each test, so each starts in an empty folder and can
// compare Names() with an exact set.
class WindowsFolder : public ::testing::Test {
 protected:
  // The process id keeps simultaneous runs apart, and the static counter keeps the tests of one
  // run apart: the first folder ends in "-1", the next in "-2".
  WindowsFolder()
      : folder_(fs::temp_directory_path() /
                ("zymbles-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made_))) {
    fs::create_directories(folder_);
  }
  ~WindowsFolder() override {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the whole run.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path File(const std::string& name) const { return folder_ / name; }
  // Replaces any earlier content, and binary mode keeps newlines untranslated. The stream is a
  // temporary, so the file is closed again when the statement ends. A failed open goes unreported.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, which then fails the comparison with
  // the expected text.
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder_)) names.insert(Utf8(item.path().filename()));
    return names;
  }
  // A file opened as another program would, with these access rights and this sharing.
  struct Held {
    explicit Held(HANDLE opened) : handle(opened) {}
    ~Held() {
      // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null, so that is the value to
      // leave unclosed.
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    // A copy would close the same handle twice.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    HANDLE handle;
  };
  HANDLE HoldOpen(const std::string& name, DWORD access, DWORD sharing) const {
    // OPEN_EXISTING never creates the file, so a misspelt name gives INVALID_HANDLE_VALUE, which
    // the tests assert against. The caller owns the handle and passes it to Held.
    return CreateFileW(File(name).wstring().c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  static inline int made_ = 0;
  fs::path folder_;
};

TEST_F(WindowsFolder, ACatalogueHeldOpenSharingReadsOnlyIsReadAndRefusesTheWrite) {
  Write("zymble.dat", "old catalogue");
  // While this handle is open, Windows answers a request for write access with
  // ERROR_SHARING_VIOLATION, but a reader can still get in.
  Held holder{HoldOpen("zymble.dat", GENERIC_READ, FILE_SHARE_READ)};
  ASSERT_NE(holder.handle, INVALID_HANDLE_VALUE);
  WindowsFileSystem files;
  // Opening has to succeed even though writing is impossible; the refusal is expected only at
  // WriteAt.
  auto file = files.OpenLocked(Utf8(File("zymble.dat")));
  // "old catalogue" is 3 + 1 + 9 = 13 bytes.
  EXPECT_EQ(file->Length(), 13u);
  char buffer[3];
  file->ReadAt(0, buffer, sizeof buffer);
  // The buffer has no terminating null, so the length is passed explicitly.
  EXPECT_EQ(std::string(buffer, sizeof buffer), "old");
  try {
    file->WriteAt(0, "new");
    ADD_FAILURE() << "wrote into a file another program shares for reading only";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Number(), 75);
    EXPECT_STREQ(error.Reason(), "Device or resource busy");
  }
  file->Close();
  EXPECT_EQ(Read("zymble.dat"), "old catalogue");
}

TEST_F(WindowsFolder, AReplacementLeavesNoTemporaryRemovesACrashedBuildsAndKeepsALiveOnes) {
  // At 29 bytes this is longer than the 13 of "new catalogue", so old bytes left behind the new
  // text would show up in Read.
  Write("zymble.dat", "old catalogue, the longer one");
  Write(".zymble.dat.new-abc123", "left by a crash");
  Write(".zymble.dat.new-live01", "being written");
  Write(".other.dat.new-abc123", "another target's");
  // A live build has its temporary open, shared for deleting only.
  Held live{HoldOpen(".zymble.dat.new-live01", GENERIC_WRITE, FILE_SHARE_DELETE)};
  // Sharing for deletion lets a plain delete through, so the file's survival below shows that the
  // sharing mode alone is not what keeps it.
  ASSERT_NE(live.handle, INVALID_HANDLE_VALUE);
  WindowsFileSystem files;
  auto file = files.OpenLocked(Utf8(File("zymble.dat")));
  file->ReplaceWhole("new catalogue");
  file->Close();
  EXPECT_EQ(Read("zymble.dat"), "new catalogue");
  // The exact set checks everything at once: the crashed build's file is gone, while the live one
  // and the one belonging to another target remain.
  EXPECT_EQ(Names(), (std::set<std::string>{".other.dat.new-abc123", ".zymble.dat.new-live01", "zymble.dat"}));

  files.CreateWhole(Utf8(File("made.dat")), "made");
  EXPECT_EQ(Read("made.dat"), "made");
  EXPECT_EQ(Names().count("made.dat"), 1u);
  // The three names from before plus made.dat make 4, so CreateWhole left no temporary either.
  EXPECT_EQ(Names().size(), 4u);
}

TEST_F(WindowsFolder, AReadOnlyCatalogueIsRebuiltAndKeepsItsMarkAndAHiddenOneStaysHidden) {
  for (const DWORD mark : {DWORD{FILE_ATTRIBUTE_READONLY}, DWORD{FILE_ATTRIBUTE_HIDDEN}}) {
    Write("zymble.dat", "old catalogue, the longer one");
    ASSERT_TRUE(SetFileAttributesW(File("zymble.dat").wstring().c_str(), mark));
    WindowsFileSystem files;
    auto file = files.OpenLocked(Utf8(File("zymble.dat")));
    file->ReplaceWhole("new catalogue");
    file->Close();
    EXPECT_EQ(Read("zymble.dat"), "new catalogue") << mark;
    const DWORD attributes = GetFileAttributesW(File("zymble.dat").wstring().c_str());
    // The mask drops bits such as the archive mark. Equality also shows that the other mark was
    // not added, and a failed query, which returns all bits set, would give 3 and match neither 1
    // nor 2.
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), mark) << mark;
    EXPECT_EQ(Names(), (std::set<std::string>{"zymble.dat"})) << mark;
    // Without this the next pass could not open the read-only file for writing, and Write would
    // not say so.
    SetFileAttributesW(File("zymble.dat").wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_F(WindowsFolder, ADevicesNameInAnyCaseFolderOrExtensionIsNoCatalogue) {
  const struct {
    const char* name;
    bool device;
  } cases[] = {
      {"CON", true},          {"nul", true},          {"NUL.dat", true},      {"sub\\Aux.txt", true},
      {"C:\\x\\com1", true},  {"LPT9.tar.gz", true},  {"COM\xC2\xB9", true},    {"CONOUT$", true},
      {"nul .dat", true},     {"COM0", false},        {"COM10", false},
      {"console", false},     {"nully.dat", false},   {"\\\\?\\C:\\x\\nul", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDeviceName(c.name), c.device) << c.name;
  WindowsFileSystem files;
  // Neither name is created in the folder first, so the answer has to come from the name itself.
  for (const char* name : {"NUL", "con.dat"}) {
    EXPECT_EQ(files.KindOf(name), PathKind::kDevice) << name;
    try {
      files.OpenLocked(name);
      ADD_FAILURE() << name << " opened as a catalogue";
    } catch (const RunError& error) {
      EXPECT_STREQ(error.Reason(), kDeviceRefusal) << name;
    }
  }
}

}  // namespace
}  // namespace zymbles
