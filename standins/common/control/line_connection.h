#ifndef STANDIN_CONTROL_LINE_CONNECTION_H_
#define STANDIN_CONTROL_LINE_CONNECTION_H_

#include <winsock2.h>

#include <windows.h>

#include <json/json.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace standin {

// One accepted socket that carries lines: it owns the socket and closes it.
//
// Lines are sent by a writer thread of the connection's own, in the order they were given, so a
// sender (an engine's UI thread reporting an event) never waits for the socket, however busy the
// peer or the machine is.
//
// Thread: one reader thread calls ReadLine; Send and Close may come from any thread (Close ends a
// ReadLine blocked in the socket).
class LineConnection {
 public:
  // |max_line|: a longer line ends the connection's reading. Each line is sent at once (Nagle's
  // algorithm off): a channel's small answers and events would otherwise wait for the peer's
  // delayed acknowledgement of the previous one, tens of milliseconds each.
  LineConnection(SOCKET socket, size_t max_line);
  ~LineConnection() { Close(); }
  LineConnection(const LineConnection&) = delete;
  LineConnection& operator=(const LineConnection&) = delete;

  // Sends what was given before (waiting up to kFlushMs for a peer that reads), then closes.
  void Close();
  // Queues all of |line| to be sent; false once the connection is closed or the peer is gone.
  bool Send(const std::string& line);
  bool Send(const Json::Value& value);
  // Queues |line| to go with the next Send or Wake (at the latest kLaterMs from the first line so
  // kept): a sender with several lines in a row keeps all but the last one, and they go out in
  // one send, the peer woken once for them. Order is kept with Send's lines.
  bool SendLater(const std::string& line);
  // Sends what SendLater kept.
  void Wake();
  // Blocks for the next line (without its "\n"); false at the end of the stream, on an error or
  // a line longer than the limit.
  bool ReadLine(std::string* line);

  // How long Close waits for the queued lines to go out.
  static constexpr DWORD kFlushMs = 2000;
  // The longest a line given to SendLater waits for its Wake (a sender stuck, in a dialog's
  // loop say, still has its lines go out).
  static constexpr DWORD kLaterMs = 20;

 private:
  void WriteQueued();

  // Guards queued_, wanted_, later_due_, closing_ and writer_done_; Win32's own lock and condition variable, which
  // wait in the process rather than through a kernel object.
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE wake_ = CONDITION_VARIABLE_INIT;
  std::string queued_;
  // Whether queued_ is to go now (Send, Wake), and else when its first line kept for later must.
  bool wanted_ = false;
  ULONGLONG later_due_ = 0;
  bool closing_ = false;
  bool writer_done_ = false;
  std::atomic<SOCKET> socket_;
  const size_t max_line_;
  std::string buffer_;
  std::thread writer_;
};

}  // namespace standin

#endif  // STANDIN_CONTROL_LINE_CONNECTION_H_
