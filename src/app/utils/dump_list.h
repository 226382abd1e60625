#ifndef APP_UTILS_DUMP_LIST_H_
#define APP_UTILS_DUMP_LIST_H_

#include <json/json.h>

#include <string>
#include <vector>

// The list of crash dumps not yet uploaded: "dumplist" in the user-data folder, one JSON array
// of dump file names (UTF-8, no folder), oldest first, written indented. The crash filter
// appends to it; the feedback upload reads the newest entry and removes it once uploaded.
//
// The file is read and rewritten whole, without a lock: the crash filter must not wait on one.
// Any thread may call these.
class DumpList {
 public:
  // Fills |list| with the array. True with a null |list| (an empty list) when the file cannot
  // be read, for example when it does not exist. A file that does not parse or holds no array
  // is deleted and the result is false.
  static bool Read(Json::Value& list);

  // Appends the file name of every path and writes the list back. A damaged list is replaced by
  // a fresh one, so the crash that finds it is still recorded. False only when the write fails.
  static bool Append(const std::vector<std::wstring>& dump_paths);

  // Removes the first entry equal to the file name of |dump_path| and writes the list back
  // (unchanged when nothing matched). False, nothing written, when the list is missing, damaged
  // or empty.
  static bool Remove(const std::wstring& dump_path);

  // "<user data>\<newest entry>", or empty when the list is empty or the newest entry is not a
  // plain file name (it is joined to our folder and read).
  static std::wstring NewestDumpPath();
};

#endif  // APP_UTILS_DUMP_LIST_H_
