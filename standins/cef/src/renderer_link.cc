/*
 * Starts a renderer sub-process and runs the browser side of its two byte pipes. Launch creates a
 * uniquely named outbound and inbound pipe and passes their names and this process's id on the
 * command line. It then starts the process and spawns two detached threads: Serve, which connects,
 * sends the queued messages and posts each message it reads to the UI thread, and a watcher that
 * unblocks Serve if the process dies before connecting. Send, Close and Serve share lock_:
 * connected_ chooses between queuing and writing, and closing_ stops further sends.
 */
#include "renderer_link.h"

#include <string>
#include <thread>

#include "control/wall_clock.h"
#include "engine.h"
#include "include/base/cef_logging.h"

namespace cefstandin {
namespace {

// Numbers the pipe pairs of the links in this process. The process id in the name keeps the names
// of different processes apart.
std::atomic<int> g_link_counter{0};

HANDLE MakePipe(const std::wstring& name, DWORD direction) {
  // FILE_FLAG_FIRST_PIPE_INSTANCE with a limit of one instance makes creation fail when the name
  // already exists, so each pipe has exactly this one server end.
  return CreateNamedPipeW(name.c_str(), direction | FILE_FLAG_FIRST_PIPE_INSTANCE,
                          PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0,
                          nullptr);
}

bool Connect(HANDLE pipe) {
  // A client may open the pipe between creation and this call. ConnectNamedPipe then fails with
  // ERROR_PIPE_CONNECTED, which still counts as connected.
  return ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
}

// Unblocks a ConnectNamedPipe that waits for a client that never comes.
void PokePipe(const std::wstring& name) {
  // Opens with three access modes in turn so that one of them suits the pipe's direction. Each
  // handle is closed at once; the open alone completes the waiting connect.
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  h = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

}  // namespace

RendererLink::RendererLink(MessageFn on_message, GoneFn on_gone)
    : on_message_(std::move(on_message)), on_gone_(std::move(on_gone)) {}

RendererLink::~RendererLink() {}

bool RendererLink::Launch(CefRefPtr<CefCommandLine> command_line) {
  int n = ++g_link_counter;
  wchar_t base[96];
  swprintf(base, 96, L"\\\\.\\pipe\\cefstandin.%lu.%d", GetCurrentProcessId(), n);
  to_name_ = std::wstring(base) + L".down";
  from_name_ = std::wstring(base) + L".up";
  to_renderer_.Reset(MakePipe(to_name_, PIPE_ACCESS_OUTBOUND));
  from_renderer_.Reset(MakePipe(from_name_, PIPE_ACCESS_INBOUND));
  if (!to_renderer_.valid() || !from_renderer_.valid()) {
    LOG(ERROR) << "renderer: cannot create pipes";
    return false;
  }
  command_line->AppendSwitchWithValue("cefstandin-pipe-down", to_name_);
  command_line->AppendSwitchWithValue("cefstandin-pipe-up", from_name_);
  // The renderer watches this process and ends with it, however it ends.
  command_line->AppendSwitchWithValue("cefstandin-browser-pid",
                                      std::to_wstring(GetCurrentProcessId()));
  std::wstring cmd = command_line->GetCommandLineString().ToWString();
  std::wstring program = command_line->GetProgram().ToWString();
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(program.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    LOG(ERROR) << "renderer: cannot start the renderer process, error " << GetLastError();
    return false;
  }
  CloseHandle(pi.hThread);
  process_.Reset(pi.hProcess);
  process_id_ = pi.dwProcessId;
  // Both threads keep a shared_ptr, so the link lives while they run even after its owner lets go.
  // shared_from_this requires that a shared_ptr already owns the link.
  std::shared_ptr<RendererLink> self = shared_from_this();
  std::thread([self] { self->Serve(); }).detach();
  // A renderer that ends before it connects must not leave Serve waiting.
  HANDLE process = nullptr;
  // The watcher waits on its own duplicate and closes it itself, so it does not depend on process_
  // staying open.
  DuplicateHandle(GetCurrentProcess(), process_.get(), GetCurrentProcess(), &process, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  std::thread([self, process] {
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    bool connected;
    {
      std::lock_guard<std::mutex> g(self->lock_);
      connected = self->connected_;
    }
    // After both pipes have connected, a dead renderer breaks the pipe and Serve's read ends by
    // itself. Only before that does a pipe need a dummy client.
    if (!connected) {
      PokePipe(self->to_name_);
      PokePipe(self->from_name_);
    }
  }).detach();
  return true;
}

void RendererLink::Serve() {
  // Short-circuit: the inbound pipe is waited for only after the outbound one has a client, and ok
  // is false if either connect fails.
  bool ok = Connect(to_renderer_.get()) && Connect(from_renderer_.get());
  if (ok) {
    std::lock_guard<std::mutex> g(lock_);
    // The queued messages go out under the lock that Send takes, before connected_ turns true, so
    // a concurrent Send waits and cannot overtake them.
    for (const auto& m : pending_) WritePipeMessage(to_renderer_.get(), m);
    pending_.clear();
    connected_ = true;
  }
  PipeReader reader(from_renderer_.get(), &reads_);
  for (;;) {
    // Each message moves to the UI thread's task: a page's query may be large, and a copy per
    // message is one more block of a fresh size on the heap.
    Json::Value message;
    if (!ok || !reader.Read(&message)) break;
    // Records when the browser side read the message, next to any hops the renderer stamped.
    message["hops"]["read"] = standin::WallClockStamp();
    std::shared_ptr<RendererLink> self = shared_from_this();
    PostInternal(TID_UI, [self, m = std::move(message)] { self->on_message_(m); });
  }
  {
    std::lock_guard<std::mutex> g(lock_);
    connected_ = false;
    // From here on, Send drops messages instead of queuing them for a renderer that will never
    // read them.
    closing_ = true;
  }
  // The renderer has gone (or is going): collect its exit code.
  if (WaitForSingleObject(process_.get(), 5000) == WAIT_TIMEOUT) TerminateProcess(process_.get(), 1);
  WaitForSingleObject(process_.get(), 5000);
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  std::shared_ptr<RendererLink> self = shared_from_this();
  PostInternal(TID_UI, [self, code] { self->on_gone_(code); });
}

void RendererLink::Send(const Json::Value& message) {
  std::lock_guard<std::mutex> g(lock_);
  if (closing_) return;
  if (!connected_) {
    pending_.push_back(message);
    return;
  }
  WritePipeMessage(to_renderer_.get(), message);
}

void RendererLink::Close() {
  Json::Value bye;
  bye["t"] = "exit";
  Send(bye);
  std::lock_guard<std::mutex> g(lock_);
  closing_ = true;
  // A renderer that never connected cannot read the exit request, so it is ended directly with
  // code 0.
  if (!connected_ && process_.valid()) TerminateProcess(process_.get(), 0);
}

void RendererLink::Terminate(UINT exit_code) {
  if (process_.valid()) TerminateProcess(process_.get(), exit_code);
}

}  // namespace cefstandin
