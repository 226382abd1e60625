#include "control/line_connection.h"

#include "control/json_lines.h"

namespace standin {

LineConnection::LineConnection(SOCKET socket, size_t max_line)
    : socket_(socket), max_line_(max_line) {
  const BOOL on = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof(on));
}

void LineConnection::Close() {
  std::lock_guard<std::mutex> guard(write_lock_);
  const SOCKET socket = socket_.exchange(INVALID_SOCKET);
  if (socket == INVALID_SOCKET)
    return;
  shutdown(socket, SD_BOTH);
  closesocket(socket);
}

bool LineConnection::Send(const std::string& line) {
  std::lock_guard<std::mutex> guard(write_lock_);
  const SOCKET socket = socket_.load();
  if (socket == INVALID_SOCKET)
    return false;
  size_t sent = 0;
  while (sent < line.size()) {
    const int n = send(socket, line.data() + sent, static_cast<int>(line.size() - sent), 0);
    if (n <= 0)
      return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool LineConnection::Send(const Json::Value& value) { return Send(JsonLine(value)); }

bool LineConnection::ReadLine(std::string* line) {
  for (;;) {
    const size_t newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      line->assign(buffer_, 0, newline);
      buffer_.erase(0, newline + 1);
      return true;
    }
    if (buffer_.size() > max_line_)
      return false;
    // Reads without the lock so that Close can interrupt it: the closed socket fails the call.
    const SOCKET socket = socket_.load();
    if (socket == INVALID_SOCKET)
      return false;
    char chunk[4096];
    const int n = recv(socket, chunk, sizeof(chunk), 0);
    if (n <= 0)
      return false;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace standin
