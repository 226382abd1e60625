#ifndef STANDIN_CONTROL_LINE_CONNECTION_H_
#define STANDIN_CONTROL_LINE_CONNECTION_H_

#include <winsock2.h>

#include <json/json.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

namespace standin {

// One accepted socket that carries lines: it owns the socket and closes it.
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

  void Close();
  // Sends all of |line|; false once the connection is closed or the peer is gone.
  bool Send(const std::string& line);
  bool Send(const Json::Value& value);
  // Blocks for the next line (without its "\n"); false at the end of the stream, on an error or
  // a line longer than the limit.
  bool ReadLine(std::string* line);

 private:
  std::mutex write_lock_;
  std::atomic<SOCKET> socket_;
  const size_t max_line_;
  std::string buffer_;
};

}  // namespace standin

#endif  // STANDIN_CONTROL_LINE_CONNECTION_H_
