// The language file reader on mutated language files.
#include <string>

#include "fuzz/fuzz_driver.h"
#include "ui/core/multi_language.h"

// Each mutated input goes to a fresh string table; the two lookups run whether or not the load
// succeeded.
int wmain(int argc, wchar_t** argv) {
  fuzz::Target target;
  target.name = "language";
  // Tokens the mutator splices into inputs: a key, separators, escapes, line ends and raw byte
  // sequences.
  target.dictionary = {"STRING_OK", " = ", "=", "; ", "\\r", "\\n", "\\", "\r\n", "\n", "\0",
                       "\xEF\xBB\xBF", "\xE7\xA1\xAE", "\xC0\x80", "\xED\xA0\x80"};
  target.run = [](const std::string& input) {
    ui::MutiLanSupport table;
    table.LoadStringTableFromUtf8(input);
    table.GetString(L"STRING_OK");
    table.GetString(L"");
  };
  return fuzz::Main(argc, argv, target);
}
