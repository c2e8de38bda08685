// The trap's messages written out once, as the user reads them: the expected texts of the tests.
#pragma once

#include <string>

namespace zymbles::expected {

inline const std::string kMemory = "An OUT OF MEMORY error has occured.  Program aborted.\n";
inline const std::string kDamaged = "The file ZYMBLE.DAT has been internally damaged.  Program aborted.\n";
inline const std::string kNoAccess =
    "Unable to access ZYMBLE.DAT make sure it is in the same directory as\n"
    "ZYMBLES.EXE and it is located in the current directory.  An example:\n"
    "    cd <directory that contains ZYMBLES>\n"
    "    ZYMBLES\n";
inline const std::string kStateDamaged = "ZYMBLE.DAT has internal damage.  Aborted.\n";
inline const std::string kCatalogueChanged = "zymbles: ZYMBLE.DAT changed while the menu was open; nothing saved\n";

// The line after a fixed message that names the catalogue (or its folder) and the reason.
inline std::string ReasonLine(const std::string& path, const std::string& reason) {
  return "zymbles: " + path + ": " + reason + "\n";
}
// The line after the access message when the folder holds no catalogue at all.
inline std::string NoCatalogueIn(const std::string& folder) {
  return "zymbles: no zymble.dat in " + folder + "; make one with \"zymbledat build SOURCE\"\n";
}
inline const std::string kNoEntry = "it holds no entry (a catalogue is at least 3 records of 84 bytes)";

// The unexpected-error message around the number's print form, e.g. " 5 ".
inline std::string Unexpected(const std::string& printForm) {
  return "An unexpected error has occured (code #" + printForm +
         ").  Please send this\n"
         "error code to this program's author so that he can fix this bug.\n"
         "Also, make sure you have a copy of the original, unmodified program.\n"
         "Thank you.\n";
}

}  // namespace zymbles::expected
