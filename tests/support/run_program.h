// Running a built program end to end: a temporary folder, arguments, input, and what came out.
#pragma once

#include <string>
#include <vector>

namespace zymbles::testing {

struct RunResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// Runs program in folder with these arguments and standard input (a pipe holding input,
// closed after it). Environment: TZ=UTC.
RunResult RunProgram(const std::string& program, const std::string& folder, const std::vector<std::string>& arguments,
                     const std::string& input = "");

// A fresh empty folder under the system's temporary folder, removed with its contents on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace zymbles::testing
