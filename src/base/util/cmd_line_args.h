#ifndef BASE_UTIL_CMD_LINE_ARGS_H_
#define BASE_UTIL_CMD_LINE_ARGS_H_

#include <cstddef>
#include <memory>
#include <vector>

namespace velt {

// The arguments of a wide command line, split in an owned copy of the text.
//
// White space separates arguments. An argument that starts with a double quote loses it and runs
// to a quote followed by white space or the end of the text; a quote followed by anything else
// belongs to the argument. Backslashes are ordinary characters, quotes inside an unquoted
// argument stay in it, and empty arguments ("") are dropped. The first argument is the program.
class CmdLineArgs {
 public:
  using const_iterator = std::vector<const wchar_t*>::const_iterator;

  // A null or empty text gives no arguments.
  explicit CmdLineArgs(const wchar_t* command_line);
  virtual ~CmdLineArgs();

  CmdLineArgs(const CmdLineArgs&) = delete;
  CmdLineArgs& operator=(const CmdLineArgs&) = delete;

  size_t size() const { return args_.size(); }
  bool empty() const { return args_.empty(); }
  const wchar_t* operator[](size_t index) const { return args_[index]; }
  const_iterator begin() const { return args_.begin(); }
  const_iterator end() const { return args_.end(); }

 private:
  void Parse();

  std::unique_ptr<wchar_t[]> buffer_;
  std::vector<const wchar_t*> args_;
};

}  // namespace velt

#endif  // BASE_UTIL_CMD_LINE_ARGS_H_
