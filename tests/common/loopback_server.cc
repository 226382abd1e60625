#include "common/loopback_server.h"

#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace test_util {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  size_t e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

struct WinsockUser {
  WinsockUser() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinsockUser() { ::WSACleanup(); }
};

// A free port on 127.0.0.1 at the time of the call.
int FreePort() {
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof(addr);
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::closesocket(s);
  return port;
}

bool CanConnect(int port) {
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<u_short>(port));
  bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  // A connect to a free port can meet itself (same source and target port);
  // that is nobody listening.
  sockaddr_in local = {};
  int len = sizeof(local);
  if (ok && ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &len) == 0 &&
      local.sin_port == addr.sin_port)
    ok = false;
  ::closesocket(s);
  return ok;
}

// Starts a host (Unix) shell script. Wine starts host programs but gives no
// process handle to wait on, so callers watch for the script's effects.
bool RunHostScript(const std::string& unix_path) {
  std::wstring command = L"sh " + std::wstring(unix_path.begin(), unix_path.end());
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  if (!::CreateProcessW(L"Z:\\bin\\sh", &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
    return false;
  // For a host program Wine gives no process handle and leaves a stale value
  // in hThread (it may name one of our own handles by now): close nothing then.
  if (pi.hProcess) {
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
  }
  return true;
}

std::string HostPathToWindows(const std::string& unix_path) {
  std::string w = "Z:" + unix_path;
  std::replace(w.begin(), w.end(), '/', '\\');
  return w;
}

bool WriteText(const std::string& unix_path, const std::string& text) {
  std::ofstream out(HostPathToWindows(unix_path), std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

bool ParseHead(const std::string& head, RecordedRequest* r) {
  size_t line_end = head.find("\r\n");
  std::string first = head.substr(0, line_end);
  size_t sp1 = first.find(' ');
  size_t sp2 = first.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos)
    return false;
  r->method = first.substr(0, sp1);
  r->target = first.substr(sp1 + 1, sp2 - sp1 - 1);
  r->path = r->target.substr(0, r->target.find('?'));
  size_t pos = line_end;
  while (pos != std::string::npos && pos + 2 < head.size()) {
    size_t start = pos + 2;
    size_t end = head.find("\r\n", start);
    std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t colon = line.find(':');
    if (colon != std::string::npos)
      r->headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    pos = end;
  }
  return true;
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& h : headers)
    if (Lower(h.first) == Lower(name))
      return h.second;
  return std::string();
}

bool RecordedRequest::HasHeader(const std::string& name) const {
  for (const auto& h : headers)
    if (Lower(h.first) == Lower(name))
      return true;
  return false;
}

LoopbackServer::LoopbackServer() {
  static WinsockUser winsock;
  listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof(addr);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::listen(listener_, SOMAXCONN) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::closesocket(listener_);
    listener_ = INVALID_SOCKET;
    return;
  }
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread(&LoopbackServer::AcceptLoop, this);
}

LoopbackServer::~LoopbackServer() {
  StopHttps();
  // The accept is woken by a connection of our own: the listener closes only
  // once no thread waits on it.
  stopping_ = true;
  if (acceptor_.joinable()) {
    CanConnect(port_);
    acceptor_.join();
  }
  if (listener_ != INVALID_SOCKET)
    ::closesocket(listener_);
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> g(lock_);
    workers.swap(workers_);
  }
  for (auto& t : workers)
    t.join();
}

// Waits up to 100 ms for |s| to be readable, so that loops can see a stop.
bool Readable(SOCKET s) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval wait = {0, 100000};
  return ::select(0, &set, nullptr, nullptr, &wait) > 0;
}

void LoopbackServer::AcceptLoop() {
  for (;;) {
    SOCKET s = ::accept(listener_, nullptr, nullptr);
    if (stopping_) {
      if (s != INVALID_SOCKET)
        ::closesocket(s);
      break;
    }
    // A peer that gave up before the accept makes it fail; others still come.
    if (s == INVALID_SOCKET) {
      ::Sleep(10);
      continue;
    }
    std::lock_guard<std::mutex> g(lock_);
    workers_.emplace_back(&LoopbackServer::Serve, this, s);
  }
}

bool LoopbackServer::SendAll(SOCKET s, const char* data, size_t size) {
  while (size > 0) {
    if (stopping_)
      return false;
    int sent = ::send(s, data, static_cast<int>(std::min<size_t>(size, 65536)), 0);
    if (sent <= 0)
      return false;
    data += sent;
    size -= sent;
  }
  return true;
}

// Waits |ms|, or less when the server stops; false when it stops.
bool LoopbackServer::Pause(int ms) {
  for (int waited = 0; waited < ms && !stopping_; waited += 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(20, ms - waited)));
  return !stopping_;
}

// Receives what is there, waiting in short steps until the server stops;
// 0 when the peer closed or the server stops.
int LoopbackServer::Receive(SOCKET s, char* buf, int size) {
  while (!stopping_) {
    if (Readable(s))
      return std::max(0, ::recv(s, buf, size, 0));
  }
  return 0;
}

void LoopbackServer::Serve(SOCKET s) {
  std::string data;
  char buf[8192];
  size_t head_end = std::string::npos;
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    int got = Receive(s, buf, sizeof(buf));
    if (got <= 0)
      break;
    data.append(buf, got);
  }
  RecordedRequest request;
  bool parsed = head_end != std::string::npos && ParseHead(data.substr(0, head_end), &request);
  if (parsed) {
    size_t length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
    request.body = data.substr(head_end + 4);
    while (request.body.size() < length) {
      int got = Receive(s, buf, sizeof(buf));
      if (got <= 0)
        break;
      request.body.append(buf, got);
    }
    Record(request);
    Answer answer = NextAnswer(request.path);
    if (Pause(answer.delay_ms) && !answer.drop) {
      std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
                         "\r\nContent-Type: " + answer.content_type +
                         "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                         "\r\nConnection: close\r\n";
      for (const auto& h : answer.headers)
        head += h.first + ": " + h.second + "\r\n";
      head += "\r\n";
      size_t body_bytes = answer.drop_after_bytes >= 0
                              ? std::min<size_t>(answer.drop_after_bytes, answer.body.size())
                              : answer.body.size();
      bool ok = SendAll(s, head.data(), head.size());
      if (answer.bytes_per_second > 0) {
        // Tenths of a second, each with its share of the body.
        size_t step = std::max(1, answer.bytes_per_second / 10);
        for (size_t at = 0; ok && at < body_bytes; at += step) {
          ok = SendAll(s, answer.body.data() + at, std::min(step, body_bytes - at)) && Pause(100);
        }
      } else if (ok) {
        SendAll(s, answer.body.data(), body_bytes);
      }
      if (answer.drop_after_bytes < 0) {
        // Let the peer read everything before the socket goes.
        // Up to two seconds for the peer to close its side.
        ::shutdown(s, SD_SEND);
        for (int i = 0; i < 20 && !stopping_; ++i) {
          if (Readable(s) && ::recv(s, buf, sizeof(buf), 0) <= 0)
            break;
        }
      }
    }
  }
  ::closesocket(s);
}

Answer LoopbackServer::NextAnswer(const std::string& path) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = routes_.find(path);
  if (it == routes_.end() || it->second.answers.empty()) {
    Answer not_found;
    not_found.status = 404;
    not_found.body = "not found";
    return not_found;
  }
  Route& route = it->second;
  Answer answer = route.answers[std::min(route.next, route.answers.size() - 1)];
  ++route.next;
  return answer;
}

void LoopbackServer::Record(const RecordedRequest& request) {
  std::lock_guard<std::mutex> g(lock_);
  requests_.push_back(request);
  received_.notify_all();
}

void LoopbackServer::Add(const std::string& path, const Answer& answer) {
  AddSequence(path, {answer});
}

void LoopbackServer::AddSequence(const std::string& path, const std::vector<Answer>& answers) {
  std::lock_guard<std::mutex> g(lock_);
  routes_[path] = Route{answers, 0};
}

std::string LoopbackServer::Url(const std::string& path, bool secure) const {
  return std::string(secure ? "https" : "http") + "://127.0.0.1:" +
         std::to_string(secure ? https_port_ : port_) + path;
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
  std::lock_guard<std::mutex> g(lock_);
  return requests_;
}

std::vector<RecordedRequest> LoopbackServer::RequestsTo(const std::string& path) const {
  std::vector<RecordedRequest> out;
  for (const auto& r : Requests())
    if (r.path == path)
      out.push_back(r);
  return out;
}

bool LoopbackServer::WaitForRequests(size_t count, int timeout_ms) const {
  std::unique_lock<std::mutex> g(lock_);
  return received_.wait_for(g, std::chrono::milliseconds(timeout_ms),
                            [&] { return requests_.size() >= count; });
}

// The relay is the host's socat with a certificate made by the host's openssl:
// the platform TLS here can only be a client, and speaks up to TLS 1.2. It forwards to this server's
// HTTP port, so answers and records are the same for both schemes.
bool LoopbackServer::StartHttps() {
  if (https_port_)
    return true;
  static std::atomic<int> counter{0};
  // Wine reuses process ids soon: the tick count keeps names apart.
  relay_dir_ = "/tmp/tessaly_loopback_" + std::to_string(::GetCurrentProcessId()) + "_" +
               std::to_string(::GetTickCount64()) + "_" + std::to_string(++counter);
  if (!::CreateDirectoryA(HostPathToWindows(relay_dir_).c_str(), nullptr))
    return false;
  const int port = FreePort();
  char script[1024];
  std::snprintf(script, sizeof(script),
                "cd '%s' || exit 1\n"
                "openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 "
                "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 "
                "</dev/null >/dev/null 2>&1 || exit 1\n"
                "timeout 900 socat OPENSSL-LISTEN:%d,bind=127.0.0.1,reuseaddr,fork,"
                "cert=cert.pem,key=key.pem,verify=0 "
                "TCP:127.0.0.1:%d "
                "</dev/null >/dev/null 2>&1 &\n"
                "echo $! > pid\n",
                relay_dir_.c_str(), port, port_);
  if (!WriteText(relay_dir_ + "/start.sh", script) || !RunHostScript(relay_dir_ + "/start.sh"))
    return false;
  // The script writes "pid" once socat runs; then the port opens.
  const std::string pid_file = HostPathToWindows(relay_dir_ + "/pid");
  for (int i = 0; i < 200; ++i) {
    if (::GetFileAttributesA(pid_file.c_str()) != INVALID_FILE_ATTRIBUTES && CanConnect(port)) {
      https_port_ = port;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void LoopbackServer::StopHttps() {
  if (relay_dir_.empty())
    return;
  const std::string stop = relay_dir_ + "/stop.sh";
  if (WriteText(stop, "kill $(cat '" + relay_dir_ + "/pid') 2>/dev/null\nrm -rf '" + relay_dir_ +
                          "'\n") &&
      RunHostScript(stop)) {
    const std::string folder = HostPathToWindows(relay_dir_);
    for (int i = 0; i < 100 && ::GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  relay_dir_.clear();
  https_port_ = 0;
}

}  // namespace test_util
