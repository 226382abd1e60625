// A small HTTP server on 127.0.0.1 for test programs: it answers every method
// from answers set per path (one answer, or a sequence played in order), keeps
// what each request carried, and can play a slow or broken network (delay,
// dropped connection, throttled body). HTTPS goes through a relay with a
// freshly made self-signed certificate for 127.0.0.1.
//
//   test_util::LoopbackServer server;
//   server.Add("/a", {200, "hello"});
//   ... request server.Url("/a") ...
//   EXPECT_EQ("POST", server.Requests()[0].method);
#ifndef TESTS_COMMON_LOOPBACK_SERVER_H_
#define TESTS_COMMON_LOOPBACK_SERVER_H_

#include <winsock2.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test_util {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string target;  // path with its query
  std::string path;    // without the query
  HeaderList headers;
  std::string body;

  // The first header of |name| (any case); empty when absent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

struct Answer {
  int status = 200;
  std::string body;
  std::string content_type = "text/plain";
  HeaderList headers;  // extra headers
  int delay_ms = 0;    // before anything is sent
  // Close the connection without a byte of answer.
  bool drop = false;
  // Send the head with the full Content-Length, then this many body bytes, then close.
  int drop_after_bytes = -1;
  // Send the body at about this many bytes per second (0: at once).
  int bytes_per_second = 0;
};

class LoopbackServer {
 public:
  // Listens for HTTP on 127.0.0.1 at a free port.
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Starts the HTTPS relay (self-signed certificate); false when it cannot.
  bool StartHttps();

  // Every request to |path| gets |answer|. Unknown paths get 404.
  void Add(const std::string& path, const Answer& answer);
  // Requests to |path| get these answers one after another; the last one repeats.
  void AddSequence(const std::string& path, const std::vector<Answer>& answers);

  int port() const { return port_; }
  int https_port() const { return https_port_; }
  std::string Url(const std::string& path, bool secure = false) const;

  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsTo(const std::string& path) const;
  // Waits until at least |count| requests were received; false on time-out.
  bool WaitForRequests(size_t count, int timeout_ms) const;

 private:
  struct Route {
    std::vector<Answer> answers;
    size_t next = 0;
  };

  void AcceptLoop();
  void Serve(SOCKET s);
  int Receive(SOCKET s, char* buf, int size);
  bool Pause(int ms);
  Answer NextAnswer(const std::string& path);
  void Record(const RecordedRequest& request);
  bool SendAll(SOCKET s, const char* data, size_t size);
  void StopHttps();

  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  int https_port_ = 0;
  std::string relay_dir_;  // host path of the relay's files
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;

  mutable std::mutex lock_;
  mutable std::condition_variable received_;
  std::map<std::string, Route> routes_;
  std::vector<RecordedRequest> requests_;
  std::vector<std::thread> workers_;
};

}  // namespace test_util

#endif  // TESTS_COMMON_LOOPBACK_SERVER_H_
