#ifndef APP_UTILS_HTTP_LIBRARY_H_
#define APP_UTILS_HTTP_LIBRARY_H_

#include <string>
#include <vector>

#include "weft/weft.h"

// The process-wide binding of the HTTP library "libweft.dll".
//
// LoadHttpLibrary loads it once from the program's own folder (never through
// the DLL search order) and resolves every function it exports. The library
// counts as usable only when all functions the client calls were found; until
// then, and when it is not, every call below does nothing (the creators give
// 0, the start gives -1), so nothing unresolved is ever called. A request
// that cannot be created is failed through its completion by HttpRequest.
//
// The functions are set once on the UI thread during start-up, before any
// request; after that any thread may call them.
namespace http_library {

// The resolved functions, in the order the library is asked for them. The
// test hook can install a table of its own.
struct Functions {
  decltype(&tovn_http_init) init = nullptr;
  decltype(&tovn_http_uninit) uninit = nullptr;
  decltype(&tovn_http_init_log) init_log = nullptr;
  decltype(&tovn_http_is_init_log) is_init_log = nullptr;
  decltype(&tovn_http_create_download_file_request) create_download_file_request = nullptr;
  decltype(&tovn_http_create_download_file_range_request) create_download_file_range_request =
      nullptr;
  decltype(&tovn_http_create_request) create_request = nullptr;
  decltype(&tovn_http_add_request_header) add_request_header = nullptr;
  decltype(&tovn_http_set_request_progress_cb) set_request_progress_cb = nullptr;
  decltype(&tovn_http_set_request_speed_cb) set_request_speed_cb = nullptr;
  decltype(&tovn_http_set_request_transfer_cb) set_request_transfer_cb = nullptr;
  decltype(&tovn_http_set_request_method_as_post) set_request_method_as_post = nullptr;
  decltype(&tovn_http_set_timeout) set_timeout = nullptr;
  decltype(&tovn_http_set_low_speed) set_low_speed = nullptr;
  decltype(&tovn_http_set_proxy) set_proxy = nullptr;
  decltype(&tovn_http_post_request) post_request = nullptr;
  decltype(&tovn_http_remove_request) remove_request = nullptr;
};

// "libweft.dll".
extern const wchar_t kLibraryFileName[];

// The names the library is asked for, in order.
const std::vector<const char*>& FunctionNames();

// Loads |dll_path| (a full path; empty: kLibraryFileName beside the
// executable) and resolves every function; a missing one is logged by name.
// True when the library is usable. Called once, on the UI thread at start-up;
// the library is never unloaded.
bool LoadHttpLibrary(const std::wstring& dll_path = std::wstring());

// True when every function the client calls was resolved.
bool IsUsable();

// Missing functions of the last load, by name (empty when all were found).
std::vector<std::string> MissingFunctions();

// The library's initialisation and its log ("tessaly_http_log.txt").
void Init();
void InitLog(const std::string& utf8_path);
void Uninit();

int CreateRequest(const char* url, const char* body, int size, tovn_http_response_cb callback,
                  void* user_data);
int CreateDownloadFileRequest(const char* url, const char* file_path,
                              tovn_http_completion_cb callback, void* user_data);
void AddRequestHeader(int handle, const char* name, const char* value);
void SetRequestProgressCallback(int handle, tovn_http_progress_cb callback, void* user_data);
void SetRequestSpeedCallback(int handle, tovn_http_speed_cb callback, void* user_data);
void SetRequestTransferCallback(int handle, tovn_http_transfer_cb callback, void* user_data);
void SetRequestMethodAsPost(int handle);
void SetTimeout(int handle, int timeout_ms);
// The request id, or -1 when the request cannot start.
int PostRequest(int handle);
// Ignores -1.
void RemoveRequest(int request_id);

// Test hook: use |functions| as if they had been loaded (an empty table makes
// the library unusable again). Not for use while requests run.
void SetFunctionsForTesting(const Functions& functions);

}  // namespace http_library

#endif  // APP_UTILS_HTTP_LIBRARY_H_
