#ifndef APP_UTILS_LOG_UTIL_H_
#define APP_UTILS_LOG_UTIL_H_

#include <functional>
#include <string>

// Packing the client's logs (and a crash dump) into a ZIP archive for support. Each source is
// first copied next to itself as "<name>.bk", because the logs are still being written, and the
// copy is packed under its own file name; the copies are deleted afterwards. Members in order:
// "web_log.txt.bk", "tessaly_log.txt.bk", "tessaly_http_log.txt.bk", "voip.log.bk", then the
// dump's copy when there is a dump. A missing log only leaves its member out (and logs it).

// Packs into |archive_path| (created anew). |dump_path| empty: no dump. False when the archive
// could not be created or finished; the ".bk" copies are gone either way.
bool PackLogs(const std::wstring& archive_path, const std::wstring& dump_path);

// Packs into "<user data>\tessaly_logs.zip" (an older file of that name is deleted first) with
// the newest listed dump, then calls |done| with (true, archive path). Runs on the engine's file
// thread; |done| runs there too.
void PackLogsToLocalZip(const std::function<void(bool, const std::wstring&)>& done);

#endif  // APP_UTILS_LOG_UTIL_H_
