// Absolute names for the catalogue's place, and the reason line the trap adds to its message.
#include "catalogue/catalogue_place.h"

namespace zymbles {
namespace {

constexpr std::string_view kEllipsis = "...";
// Room a line keeps after its path or folder for the reason and the rest of the line.
constexpr std::size_t kReasonRoom = 160;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The separator a path is written with: its first one ("C:\Users\x" on Windows, "/home/x"),
// so that a name joined to a Windows folder keeps its backslashes.
char SeparatorOf(std::string_view path) {
  const std::size_t first = path.find_first_of("/\\");
  return first == std::string_view::npos ? '/' : path[first];
}

bool HasDrive(std::string_view path) {
  const bool letter = path.size() >= 2 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return letter && path[1] == ':';
}

bool IsAbsolute(std::string_view path) {
  if (!path.empty() && IsSeparator(path[0])) return true;
  // A Windows drive: "C:\" or "C:/".
  return HasDrive(path) && path.size() >= 3 && IsSeparator(path[2]);
}

// A Windows drive's current folder, or a name relative to it: "C:", "C:notes".
bool IsDriveRelative(std::string_view path) { return HasDrive(path) && !IsAbsolute(path); }

// The part of a path that tidying keeps as it is: "\\server\" of a UNC name, "\\.\" of a
// device namespace name, "C:" or "C:\" of a drive, "/" of a POSIX name.
std::size_t RootLength(std::string_view path) {
  if (path.size() >= 4 && path.substr(0, 2) == "\\\\" && (path[2] == '.' || path[2] == '?') && IsSeparator(path[3])) return 4;
  if (path.size() >= 2 && path.substr(0, 2) == "\\\\") return 2;
  if (HasDrive(path)) return IsAbsolute(path) ? 3 : 2;
  return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// The end of a text that fits room bytes, from its first whole character on.
std::string_view LastBytes(std::string_view text, std::size_t room) {
  std::size_t start = text.size() - room;
  while (start < text.size() && IsContinuationByte(text[start])) ++start;
  return text.substr(start);
}

// Drops "." parts and doubled or trailing separators; ".." is kept, as a symbolic link may
// stand before it. A "\\?\" name is the system's as it is written, and is left so.
std::string Tidy(std::string_view path) {
  if (path.substr(0, 4) == "\\\\?\\") return std::string(path);
  const char separator = SeparatorOf(path);
  // One pass into one string: every run tidies the current folder's name.
  std::string tidy;
  tidy.reserve(path.size());
  std::size_t at = RootLength(path);
  tidy = path.substr(0, at);
  const std::size_t rootLength = tidy.size();
  while (at <= path.size()) {
    std::size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view part = path.substr(at, end - at);
    if (!part.empty() && part != ".") {
      if (tidy.size() > rootLength) tidy += separator;
      tidy += part;
    }
    at = end + 1;
  }
  return tidy.empty() ? "." : tidy;
}

// A path or folder, cut at the front when what the line holds so far and it would leave less
// than kReasonRoom for the rest.
void AppendCutPath(TrapMessage& message, std::string_view path) {
  const std::size_t room = TrapMessage::kCapacity - message.Text().size() - kReasonRoom;
  if (path.size() > room) {
    message.Append(kEllipsis);
    path = LastBytes(path, room - kEllipsis.size());
  }
  message.Append(path);
}

// "zymbles: " and the path.
void AppendPlace(TrapMessage& message, std::string_view path) {
  message.Append("zymbles: ");
  AppendCutPath(message, path);
}

}  // namespace

std::string PathIn(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // "C:" is that drive's current folder: "C:name" is in it, "C:\name" would be in its root.
  const bool driveAlone = path.size() == 2 && HasDrive(path);
  if (!path.empty() && !IsSeparator(path.back()) && !driveAlone) path += SeparatorOf(path);
  return path + std::string(name);
}

std::string AbsolutePath(FileSystem& fileSystem, std::string_view path) {
  // A name relative to a drive's current folder is told as the user wrote it.
  if (IsAbsolute(path) || IsDriveRelative(path)) return Tidy(path);
  std::string current;
  try {
    current = fileSystem.CurrentFolder();
  } catch (const RunError&) {
    // A current folder that was removed has no name: the path is told as it was given.
    return Tidy(path);
  }
  return Tidy(path.empty() || path == "." ? std::string_view(current) : std::string_view(PathIn(current, path)));
}

void MakePlaceAbsolute(FileSystem& fileSystem, CataloguePlace& place) {
  if (!place.inUse || place.absolute) return;
  if (!place.folder.empty()) place.folder = AbsolutePath(fileSystem, place.folder);
  if (!place.path.empty()) place.path = AbsolutePath(fileSystem, place.path);
  place.absolute = true;
}

TrapMessage ReasonLine(const RunError& error, const CataloguePlace& place) {
  TrapMessage message;
  if (ClassOfError(error.Number()) == ErrorClass::kMemory) return message;
  if (error.Stream() == FailedStream::kStandardOutput) {
    // Only a full disk reaches the numbered message; the other failures of output have their own.
    if (error.Number() != errors::kDiskFull || error.Reason() == nullptr) return message;
    message.Append("zymbles: standard output: ");
    AppendErrorText(message, error);
  } else if (error.Stream() != FailedStream::kNone || !place.inUse || place.path.empty()) {
    return message;
  } else if (place.missing) {
    message.Append("zymbles: no ");
    message.Append(kCatalogueName);
    message.Append(" in ");
    AppendCutPath(message, place.folder);
    message.Append("; make one with \"zymbledat build SOURCE\"");
  } else {
    AppendPlace(message, place.path);
    message.Append(": ");
    AppendErrorText(message, error);
  }
  message.Append("\n");
  return message;
}

TrapMessage DamageLine(const CataloguePlace& place) {
  TrapMessage message;
  if (!place.inUse || !place.stateRead) return message;
  AppendPlace(message, place.path);
  const HeaderState state = place.state;
  if (state.method < kIncrementing || state.method > kRandom) {
    message.Append(": the saved method is ");
    message.AppendNumber(state.method);
    message.Append(", not 0, 1 or 2");
  } else if (place.entryCount < 1) {
    message.Append(": it holds no entry (a catalogue is at least 3 records of 84 bytes)");
  } else {
    message.Append(": the saved entry is ");
    message.AppendNumber(state.currentEntry);
    message.Append(state.currentEntry < 1 ? ", before the first one, 1" : ", past the last one, ");
    if (state.currentEntry >= 1) message.AppendNumber(place.entryCount);
  }
  message.Append("\n");
  return message;
}

TrapMessage TextSourceLine(const CataloguePlace& place) {
  constexpr std::string_view kSafe = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@%=";
  constexpr std::string_view kWhat = " is a text source, not a catalogue; make a catalogue of it in this folder with: ";
  const std::string_view path = place.path;
  TrapMessage message;
  // The path twice and the words around it; a path too long for that is named once, cut as
  // elsewhere, and the command given without it rather than with a cut name.
  if (path.size() > (TrapMessage::kCapacity - kReasonRoom) / 2) {
    AppendPlace(message, path);
    message.Append(kWhat);
    message.Append("zymbledat build SOURCE -o zymble.dat\n");
    return message;
  }
  // Quoted when it holds anything else, a blank or a backslash included: double quotes keep
  // such a name whole in a POSIX shell and in the Windows command prompt alike.
  const bool quoted = path.find_first_not_of(kSafe) != std::string_view::npos;
  message.Append("zymbles: ");
  message.Append(path);
  message.Append(kWhat);
  message.Append("zymbledat build ");
  if (quoted) message.Append("\"");
  message.Append(path);
  if (quoted) message.Append("\"");
  message.Append(" -o zymble.dat\n");
  return message;
}

}  // namespace zymbles
