/*
 * Binds the HTTP library's exported functions at run time and wraps each one in a call that checks
 * first whether the library is usable. Load fills a Functions table by position from
 * FunctionNames, records the missing names and sets g_usable last. Every wrapper goes through
 * Usable(), so a table that lacks any required function is never called into.
 * SetFunctionsForTesting replaces the same three globals without loading anything.
 */
#include "app/utils/http_library.h"

#include <windows.h>

#include <atomic>

#include "app/utils/program_path.h"
#include "base/log/log.h"

namespace http_library {

const wchar_t kLibraryFileName[] = L"libweft.dll";

namespace {

// Functions the client looks up but never calls: their absence is logged and
// does not make the library unusable.
bool IsOptional(const std::string& name) {
  // These three are the only names left out of AllRequiredPresent, so missing one is logged as a
  // warning and does not change the result.
  return name == "tovn_http_is_init_log" || name == "tovn_http_create_download_file_range_request" ||
         name == "tovn_http_set_low_speed";
}

// Written at start-up before any request exists; read freely after.
Functions g_functions;
// Stored after g_functions and g_missing, so a thread that reads true also sees the filled table.
std::atomic<bool> g_usable{false};
std::vector<std::string> g_missing;

// Casts through void* to turn the generic FARPROC into the slot's exact function-pointer type; a
// null proc leaves the slot null.
template <typename Fn>
void Assign(FARPROC proc, Fn* slot) {
  *slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

// Looks up every name of FunctionNames(), in that order.
Functions ResolveAll(HMODULE module, std::vector<std::string>* missing) {
  // p holds one entry per name, null where the name is missing, so the indexes below line up with
  // FunctionNames position by position; changing the order of one list without the other links the
  // wrong functions.
  std::vector<FARPROC> p;
  for (const char* name : FunctionNames()) {
    // Without a module every name is recorded as missing, and GetProcAddress is not called.
    p.push_back(module ? ::GetProcAddress(module, name) : nullptr);
    if (!p.back())
      missing->push_back(name);
  }
  Functions f;
  Assign(p[0], &f.init);
  Assign(p[1], &f.uninit);
  Assign(p[2], &f.init_log);
  Assign(p[3], &f.is_init_log);
  Assign(p[4], &f.create_download_file_request);
  Assign(p[5], &f.create_download_file_range_request);
  Assign(p[6], &f.create_request);
  Assign(p[7], &f.add_request_header);
  Assign(p[8], &f.set_request_progress_cb);
  Assign(p[9], &f.set_request_speed_cb);
  Assign(p[10], &f.set_request_transfer_cb);
  Assign(p[11], &f.set_request_method_as_post);
  Assign(p[12], &f.set_timeout);
  Assign(p[13], &f.set_low_speed);
  Assign(p[14], &f.set_proxy);
  Assign(p[15], &f.post_request);
  Assign(p[16], &f.remove_request);
  return f;
}

bool AllRequiredPresent(const Functions& f) {
  // All fourteen fields listed here must be set for the table to count as usable.
  return f.init && f.uninit && f.init_log && f.create_download_file_request && f.create_request &&
         f.add_request_header && f.set_request_progress_cb && f.set_request_speed_cb &&
         f.set_request_transfer_cb && f.set_request_method_as_post && f.set_timeout &&
         f.set_proxy && f.post_request && f.remove_request;
}

bool Load(const std::wstring& dll_path) {
  std::wstring path = dll_path;
  // A bare name would be looked for along the search order: no folder, no path.
  if (path.empty())
    path = ProgramPath(kLibraryFileName);
  // A full path with the altered search path: the library's own imports are
  // looked for beside it, and no other folder can supply "libweft.dll".
  HMODULE module =
      path.empty() ? nullptr : ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // The failure is logged, but the steps below still run, so every name is recorded as missing and
  // the globals are replaced.
  if (!module)
    VLOGW(LV_ERR, L"cannot load the http library %s, error %lu", path.c_str(),
          static_cast<unsigned long>(::GetLastError()));
  std::vector<std::string> missing;
  Functions f = ResolveAll(module, &missing);
  for (const std::string& name : missing) {
    // Missing names are logged only when the library itself loaded; a failed load has already been
    // logged once above.
    if (module)
      VLOG(IsOptional(name) ? LV_WAR : LV_ERR, "http library function missing: %s", name.c_str());
  }
  const bool usable = module && AllRequiredPresent(f);
  // The globals are replaced even when the load fails, so a failed later load also clears a table
  // that was usable before.
  g_functions = f;
  g_missing = missing;
  g_usable = usable;
  if (module && !usable)
    VLOG(LV_ERR, "http library unusable: every request fails");
  return usable;
}

// The atomic flag is read on every call; callers get either the whole table or null.
const Functions* Usable() { return g_usable.load() ? &g_functions : nullptr; }

}  // namespace

const std::vector<const char*>& FunctionNames() {
  // A function-local static built on first use; its order is the index order that ResolveAll
  // relies on.
  static const std::vector<const char*> names = {
      "tovn_http_init",
      "tovn_http_uninit",
      "tovn_http_init_log",
      "tovn_http_is_init_log",
      "tovn_http_create_download_file_request",
      "tovn_http_create_download_file_range_request",
      "tovn_http_create_request",
      "tovn_http_add_request_header",
      "tovn_http_set_request_progress_cb",
      "tovn_http_set_request_speed_cb",
      "tovn_http_set_request_transfer_cb",
      "tovn_http_set_request_method_as_post",
      "tovn_http_set_timeout",
      "tovn_http_set_low_speed",
      "tovn_http_set_proxy",
      "tovn_http_post_request",
      "tovn_http_remove_request",
  };
  return names;
}

bool LoadHttpLibrary(const std::wstring& dll_path) { return Load(dll_path); }

bool IsUsable() { return g_usable.load(); }

std::vector<std::string> MissingFunctions() { return g_missing; }

void Init() {
  if (const Functions* f = Usable())
    f->init();
}

void InitLog(const std::string& utf8_path) {
  if (const Functions* f = Usable())
    f->init_log(utf8_path.c_str());
}

void Uninit() {
  if (const Functions* f = Usable())
    f->uninit();
}

int CreateRequest(const char* url, const char* body, int size, tovn_http_response_cb callback,
                  void* user_data) {
  const Functions* f = Usable();
  // 0 means that no request was created; PostRequest turns away handles of 0 or below.
  return f ? f->create_request(url, body, size, callback, user_data) : 0;
}

int CreateDownloadFileRequest(const char* url, const char* file_path,
                              tovn_http_completion_cb callback, void* user_data) {
  const Functions* f = Usable();
  return f ? f->create_download_file_request(url, file_path, callback, user_data) : 0;
}

void AddRequestHeader(int handle, const char* name, const char* value) {
  if (const Functions* f = Usable())
    f->add_request_header(handle, name, value);
}

void SetRequestProgressCallback(int handle, tovn_http_progress_cb callback, void* user_data) {
  if (const Functions* f = Usable())
    f->set_request_progress_cb(handle, callback, user_data);
}

void SetRequestSpeedCallback(int handle, tovn_http_speed_cb callback, void* user_data) {
  if (const Functions* f = Usable())
    f->set_request_speed_cb(handle, callback, user_data);
}

void SetRequestTransferCallback(int handle, tovn_http_transfer_cb callback, void* user_data) {
  if (const Functions* f = Usable())
    f->set_request_transfer_cb(handle, callback, user_data);
}

void SetRequestMethodAsPost(int handle) {
  if (const Functions* f = Usable())
    f->set_request_method_as_post(handle);
}

void SetTimeout(int handle, int timeout_ms) {
  if (const Functions* f = Usable())
    f->set_timeout(handle, timeout_ms);
}

int PostRequest(int handle) {
  const Functions* f = Usable();
  // handle > 0 also keeps a creator's 0 from reaching the library; -1 is the shared "not started"
  // value that RemoveRequest skips.
  return f && handle > 0 ? f->post_request(handle) : -1;
}

void RemoveRequest(int request_id) {
  // -1 is checked before usability, matching the value PostRequest gives when a request cannot
  // start.
  if (request_id == -1)
    return;
  if (const Functions* f = Usable())
    f->remove_request(request_id);
}

void SetFunctionsForTesting(const Functions& functions) {
  // The table is stored before the flag; the missing names are cleared because nothing was looked
  // up.
  g_functions = functions;
  g_missing.clear();
  g_usable = AllRequiredPresent(functions);
}

}  // namespace http_library
