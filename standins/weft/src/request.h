#ifndef WEFT_REQUEST_H_
#define WEFT_REQUEST_H_

#include <stdint.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "weft/weft.h"

namespace weft {

// One request: its set-up, made on the caller's thread before the start, and
// its run on a worker thread of its own, which makes every report and the one
// completion.
class Request {
 public:
  struct Reports {
    tovn_http_progress_cb progress = nullptr;
    void* progress_data = nullptr;
    tovn_http_speed_cb speed = nullptr;
    void* speed_data = nullptr;
    tovn_http_transfer_cb transfer = nullptr;
    void* transfer_data = nullptr;
  };

  int id = 0;
  std::string url;
  std::string method = "GET";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  int timeout_ms = 0;
  // A download writes the body to this file; otherwise the response callback gets it.
  bool download = false;
  std::string file_path;
  int64_t range_start = -1;  // >= 0: a range request that appends to the file
  int64_t range_end = -1;
  tovn_http_response_cb response = nullptr;
  tovn_http_completion_cb completion = nullptr;
  void* user_data = nullptr;
  Reports reports;

  // Set by a remove or by uninit; the run then ends as removed.
  std::atomic<bool> removed{false};

  // Runs the request and calls the completion; on the worker thread.
  void Run();

 private:
  void Complete(bool ok, int status, const std::string& response_body);
};

}  // namespace weft

#endif  // WEFT_REQUEST_H_
