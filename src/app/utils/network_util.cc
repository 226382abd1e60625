/*
 * Runs the network test: ping and tracert as hidden child processes writing straight into a file,
 * and the HTTP check as a download. StartToolTest checks the host, builds a quoted command line
 * for the system folder's tool, and starts it with only the output handle inheritable; a failure
 * writes a reason into the output file and posts a 408. A started tool is followed by
 * PollNetworkTestOutput, which reposts itself on the file thread until the child releases the file
 * or the poll limit is reached.
 */
#include "app/utils/network_util.h"

#include <windows.h>

#include <vector>

#include "app/service/http_call.h"
#include "app/utils/host_name_check.h"
#include "base/file/file_util.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "base/win/scoped_handle.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"

namespace {

using orbanel_util::NetworkTestParams;
using orbanel_util::NetworkTestType;

constexpr int kHttpTestTimeoutMs = 30000;

struct ToolTest {
  NetworkTestType type;
  const wchar_t* program;  // in the system folder
  const char* name;        // in log lines
  // Both indices are positions in NetworkTestParams: ping reads host [0] and writes [1], tracert
  // reads [3] and writes [5].
  size_t host_index;
  size_t output_index;
};

constexpr ToolTest kPing = {orbanel_util::kNetworkTestPing, L"ping.exe", "ping", 0, 1};
constexpr ToolTest kTracert = {orbanel_util::kNetworkTestTracert, L"tracert.exe", "tracert", 3, 5};

size_t OutputIndex(NetworkTestType type) {
  switch (type) {
    case orbanel_util::kNetworkTestPing:
      return kPing.output_index;
    case orbanel_util::kNetworkTestTracert:
      return kTracert.output_index;
    default:
      // Any other type maps to the HTTP test's output slot 7.
      return 7;
  }
}

std::wstring SystemProgramPath(const wchar_t* program) {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  // Zero means the call failed and MAX_PATH or more means the buffer was too small; either way the
  // bare program name is used.
  if (length == 0 || length >= MAX_PATH)
    return program;
  return std::wstring(folder) + L"\\" + program;
}

std::wstring ToolCommandLine(const ToolTest& tool, const NetworkTestParams& params) {
  // Path and host are each quoted, e.g. "C:\Windows\system32\ping.exe" "example.org"; ping then
  // gets slot 2's options appended as given.
  std::wstring command = L"\"" + SystemProgramPath(tool.program) + L"\" \"" +
                         params[tool.host_index] + L"\"";
  if (tool.type == orbanel_util::kNetworkTestPing)
    command += L" " + params[2];
  return command;
}

// The attribute list that lets a child inherit exactly one handle. Without it a child started
// with inheritance on would also get every other inheritable handle of the client (pipes of the
// engine's processes), and keep them open as long as it runs.
class SingleHandleInheritance {
 public:
  explicit SingleHandleInheritance(HANDLE handle) : handle_(handle) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
    if (size == 0 || !::InitializeProcThreadAttributeList(list, 1, 0, &size))
      return;
    list_ = list;
    // The value is passed by the member's address, which must stay valid until the list is
    // deleted, hence it is stored in the object.
    if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &handle_,
                                     sizeof(handle_), nullptr, nullptr)) {
      ::DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  ~SingleHandleInheritance() {
    if (list_)
      ::DeleteProcThreadAttributeList(list_);
  }
  SingleHandleInheritance(const SingleHandleInheritance&) = delete;
  SingleHandleInheritance& operator=(const SingleHandleInheritance&) = delete;

  // Null when the list could not be made.
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  HANDLE handle_;
  std::vector<char> buffer_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Starts |command| hidden with its standard output and error in |output| (created anew). The
// child holds the file until it exits, which is what the polls wait for. 0 on success, else the
// system error.
DWORD StartWithOutputFile(std::wstring command, const std::wstring& output) {
  // The file handle is created inheritable; the attribute list then narrows inheritance to this
  // one handle.
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  velt::ScopedHandle file(::CreateFileW(output.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid())
    return ::GetLastError();
  SingleHandleInheritance inheritance(file.Get());
  if (!inheritance.get())
    return ::GetLastError();
  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.StartupInfo.wShowWindow = SW_HIDE;
  startup.StartupInfo.hStdOutput = file.Get();
  startup.StartupInfo.hStdError = file.Get();
  startup.lpAttributeList = inheritance.get();
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the command buffer, so it gets the by-value copy of the command.
  if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                        &startup.StartupInfo, &process)) {
    return ::GetLastError();
  }
  // Both handles close on return; the child keeps running and keeps the file open, which is what
  // the polls detect.
  velt::ScopedHandle process_handle(process.hProcess);
  velt::ScopedHandle thread_handle(process.hThread);
  return 0;
}

void ReportFailed(const ToolTest& tool, const NetworkTestParams& params,
                  const NetworkTestCallback& callback, const std::string& reason) {
  // The reason replaces whatever the output file held, so its reader sees why the tool did not
  // run.
  velt::WriteWholeFile(params[tool.output_index], reason + "\r\n");
  // Posted rather than called directly so the callback always arrives on the file thread, with its
  // own copy of the parameters.
  CefPostTask(TID_FILE_BACKGROUND, base::Bind(
                                       [](NetworkTestType type, NetworkTestParams copy,
                                          NetworkTestCallback done) {
                                         if (done)
                                           done(type, kNetworkTestFailed, copy);
                                       },
                                       tool.type, params, callback));
}

bool StartToolTest(const ToolTest& tool, const NetworkTestParams& params,
                   const NetworkTestCallback& callback) {
  const std::string host = velt::UTF16ToUTF8(params[tool.host_index]);
  const std::string command = velt::UTF16ToUTF8(ToolCommandLine(tool, params));
  // Checked before anything starts, so no process runs for a value that is not a host name or IP
  // literal; the log shows error 0 for this case.
  if (!IsHostNameOrIpLiteral(host)) {
    VLOG(LV_ERR, "Invoke %s error(%d), cmd: %s", tool.name, 0, command.c_str());
    ReportFailed(tool, params, callback, "Not run: \"" + host + "\" is no host name or IP address.");
    return false;
  }
  const DWORD error = StartWithOutputFile(ToolCommandLine(tool, params), params[tool.output_index]);
  if (error != 0) {
    VLOG(LV_ERR, "Invoke %s error(%d), cmd: %s", tool.name, static_cast<int>(error),
         command.c_str());
    ReportFailed(tool, params, callback,
                 velt::StringPrintf("Not run: %s could not be started (error %lu).", tool.name,
                                    static_cast<unsigned long>(error)));
    return false;
  }
  VLOG(LV_APP, "Invoke %s start, cmd: %s", tool.name, command.c_str());
  // Polling starts at count 1 after 3000 ms, so with 40 polls the tool has about 120 seconds
  // before a 408.
  CefPostDelayedTask(TID_FILE_BACKGROUND,
                     base::Bind(&PollNetworkTestOutput, tool.type, params, 1, callback),
                     kNetworkTestPollMs);
  return true;
}

}  // namespace

std::string HostWithoutPortOrPath(const std::string& address) {
  // Cuts at the first path, query or fragment sign, e.g. "example.org:8080/x" becomes
  // "example.org:8080" before the port is handled.
  std::string host = address.substr(0, address.find_first_of("/?#"));
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    // A bracketed IPv6 literal keeps everything up to its closing bracket, dropping any ":port";
    // without a closing bracket the text is returned unchanged.
    return close == std::string::npos ? host : host.substr(0, close + 1);
  }
  const size_t colon = host.find(':');
  // Only a single colon counts as a port separator, so "host:443" gives "host" while an
  // unbracketed IPv6 address with several colons is kept whole.
  if (colon != std::string::npos && host.find(':', colon + 1) == std::string::npos)
    host.resize(colon);
  return host;
}

bool StartPingTest(const NetworkTestParams& params, const NetworkTestCallback& callback) {
  return StartToolTest(kPing, params, callback);
}

bool StartTracertTest(const NetworkTestParams& params, const NetworkTestCallback& callback) {
  return StartToolTest(kTracert, params, callback);
}

bool StartHttpTest(const NetworkTestCallback& callback, const NetworkTestParams& params) {
  const std::string address = velt::UTF16ToUTF8(params[6]);
  VLOG(LV_APP, "Invoke http test %s start", address.c_str());
  HttpCall call;
  call.url = address;
  call.timeout_ms = kHttpTestTimeoutMs;
  // The lambda holds its own copies of callback and params, which stay alive until the download
  // ends on the HTTP library's thread.
  StartHttpDownload(call, params[7], [callback, params](bool ok, int status) {
    OnHttpTestDone(callback, params, ok, status);
  });
  return true;
}

void PollNetworkTestOutput(NetworkTestType type, const NetworkTestParams& params, int poll,
                           const NetworkTestCallback& callback) {
  // Share mode 0 asks for exclusive access, which fails while the child still holds the file for
  // writing.
  velt::ScopedHandle file(::CreateFileW(params[OutputIndex(type)].c_str(), GENERIC_READ, 0,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // At the last poll nothing is rescheduled; the result below is then 408 even if the file has
  // just opened.
  if (!file.IsValid() && poll < kNetworkTestMaxPolls) {
    CefPostDelayedTask(TID_FILE_BACKGROUND,
                       base::Bind(&PollNetworkTestOutput, type, params, poll + 1, callback),
                       kNetworkTestPollMs);
    return;
  }
  VLOG(LV_APP, "Network test over, type:%d, current:%d, f:%d", static_cast<int>(type), poll,
       file.IsValid() ? static_cast<int>(reinterpret_cast<intptr_t>(file.Get())) : -1);
  // The handle is closed before the callback runs, so the callback can read or remove the output
  // file.
  file.Reset();
  if (callback)
    callback(type, poll >= kNetworkTestMaxPolls ? kNetworkTestFailed : kNetworkTestFinished, params);
}

void OnHttpTestDone(const NetworkTestCallback& callback, const NetworkTestParams& params, bool ok,
                    int status) {
  if (!ok) {
    VLOG(LV_WAR, "Invoke http test warn, %s, res: %d", velt::UTF16ToUTF8(params[6]).c_str(),
         status);
  }
  if (callback)
    callback(orbanel_util::kNetworkTestHttp, ok ? kNetworkTestFinished : kNetworkTestFailed, params);
}
