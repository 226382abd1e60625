#include "control/line_connection.h"

#include "control/json_lines.h"

namespace standin {

LineConnection::LineConnection(SOCKET socket, size_t max_line)
    : socket_(socket), max_line_(max_line) {
  const BOOL on = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof(on));
  writer_ = std::thread(&LineConnection::WriteQueued, this);
}

void LineConnection::WriteQueued() {
  std::string sending;
  bool ok = true;
  for (;;) {
    AcquireSRWLockExclusive(&lock_);
    while (ok && !closing_ && !wanted_) {
      DWORD wait = INFINITE;
      if (!queued_.empty()) {
        // Only lines kept for later: they go when woken, or when their time is up.
        const ULONGLONG now = GetTickCount64();
        if (now >= later_due_) break;
        wait = static_cast<DWORD>(later_due_ - now);
      }
      SleepConditionVariableSRW(&wake_, &lock_, wait, 0);
    }
    if (!ok || queued_.empty()) {
      // Closing with nothing left, or the peer has gone: what is still queued is dropped.
      queued_.clear();
      writer_done_ = true;
      ReleaseSRWLockExclusive(&lock_);
      WakeAllConditionVariable(&wake_);
      return;
    }
    // Everything queued goes out in one send: several events of one moment make one segment.
    sending.swap(queued_);
    queued_.clear();
    wanted_ = false;
    ReleaseSRWLockExclusive(&lock_);
    const SOCKET socket = socket_.load();
    size_t sent = 0;
    while (ok && sent < sending.size()) {
      const int n = send(socket, sending.data() + sent, static_cast<int>(sending.size() - sent), 0);
      if (n <= 0)
        ok = false;
      else
        sent += static_cast<size_t>(n);
    }
    sending.clear();
  }
}

void LineConnection::Close() {
  AcquireSRWLockExclusive(&lock_);
  const bool first = !closing_;
  closing_ = true;
  WakeAllConditionVariable(&wake_);
  const ULONGLONG deadline = GetTickCount64() + kFlushMs;
  while (!writer_done_) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline ||
        !SleepConditionVariableSRW(&wake_, &lock_, static_cast<DWORD>(deadline - now), 0)) {
      break;
    }
  }
  ReleaseSRWLockExclusive(&lock_);
  // Ends a send to a peer that reads nothing and a ReadLine blocked in the socket.
  const SOCKET socket = socket_.exchange(INVALID_SOCKET);
  if (socket != INVALID_SOCKET) shutdown(socket, SD_BOTH);
  if (first && writer_.joinable()) {
    if (writer_.get_id() == std::this_thread::get_id())
      writer_.detach();
    else
      writer_.join();
  }
  if (socket != INVALID_SOCKET) closesocket(socket);
}

bool LineConnection::Send(const std::string& line) {
  AcquireSRWLockExclusive(&lock_);
  const bool open = !closing_ && !writer_done_;
  if (open) {
    queued_ += line;
    wanted_ = true;
    WakeConditionVariable(&wake_);
  }
  ReleaseSRWLockExclusive(&lock_);
  return open;
}

bool LineConnection::Send(const Json::Value& value) { return Send(JsonLine(value)); }

bool LineConnection::SendLater(const std::string& line) {
  AcquireSRWLockExclusive(&lock_);
  const bool open = !closing_ && !writer_done_;
  if (open) {
    const bool first = queued_.empty();
    queued_ += line;
    if (first && !wanted_) {
      // The writer sleeps until woken: it learns when these lines are due at the latest.
      later_due_ = GetTickCount64() + kLaterMs;
      WakeConditionVariable(&wake_);
    }
  }
  ReleaseSRWLockExclusive(&lock_);
  return open;
}

void LineConnection::Wake() {
  AcquireSRWLockExclusive(&lock_);
  if (!queued_.empty() && !wanted_) {
    wanted_ = true;
    WakeConditionVariable(&wake_);
  }
  ReleaseSRWLockExclusive(&lock_);
}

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
