// The command-line splitter on mutated command lines.
#include <cwchar>
#include <stdexcept>
#include <string>

#include "base/util/cmd_line_args.h"
#include "base/util/string_util.h"
#include "fuzz/fuzz_driver.h"

int wmain(int argc, wchar_t** argv) {
  fuzz::Target target;
  target.name = "command_line";
  // Quotes, doubled quotes, backslashes and blanks are the characters the mutator inserts and
  // repeats around the option words.
  target.dictionary = {"\"", "\"\"", " ", "\t", "\\", "\\\"", "--type=renderer", "/afterupdate=1",
                       "--lang=", "tessaly.exe", "\"C:\\Program Files\\Tessaly\\tessaly.exe\""};
  target.run = [](const std::string& input) {
    const std::wstring text = velt::UTF8ToUTF16(input);
    velt::CmdLineArgs args(text.c_str());
    size_t characters = 0;
    // Adds up the lengths of all split arguments. A total longer than the line itself throws,
    // which the driver saves as a finding.
    for (const wchar_t* arg : args) characters += wcslen(arg);
    if (characters > text.size()) throw std::runtime_error("arguments longer than the line");
  };
  return fuzz::Main(argc, argv, target);
}
