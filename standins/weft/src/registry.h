#ifndef WEFT_REGISTRY_H_
#define WEFT_REGISTRY_H_

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "request.h"

namespace weft {

// Every request from creation to completion, and the worker threads that run
// them. Any thread may call it.
class Registry {
 public:
  static Registry& Get();

  void Init();
  // Cancels every request (also those never started, which complete as
  // removed too) and joins every worker: no callback runs after it returns.
  void Uninit();

  // The new request's handle, 0 when the library is not initialised.
  int Add(std::unique_ptr<Request> request);
  // Runs |change| on a request that exists and has not started.
  void Change(int handle, const std::function<void(Request*)>& change);
  // The request id (the handle), -1 when there is no such request to start.
  int Start(int handle);
  void Remove(int id);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void StartLocked(std::unique_ptr<Request> request);
  void JoinFinishedLocked();

  std::mutex lock_;
  bool initialised_ = false;
  int last_id_ = 0;  // ids only grow, so none is ever reused
  std::map<int, std::unique_ptr<Request>> created_;  // made, not started
  std::map<int, Request*> running_;                  // started, not completed
  std::vector<Worker> workers_;
};

}  // namespace weft

#endif  // WEFT_REGISTRY_H_
