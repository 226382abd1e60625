/*
 * Tracks each request through two maps under one mutex: created, which owns requests still open to
 * set-up, and running, which only points at requests owned by their worker thread. Add puts a
 * request into created. Start and Remove take it out and hand it to StartLocked, which gives it a
 * new thread; that thread runs it, erases it from running and flags its worker as done. Finished
 * workers are joined on the next start, and Uninit joins the rest. Ids come from a counter that
 * only grows, so an old handle finds nothing.
 */
#include "registry.h"

#include <utility>

namespace weft {

Registry& Registry::Get() {
  static Registry* registry = new Registry;  // outlives every worker
  return *registry;
}

void Registry::Init() {
  std::lock_guard<std::mutex> g(lock_);
  initialised_ = true;
}

void Registry::Uninit() {
  // Workers are swapped out under the lock and joined outside it. Each finishing worker takes the
  // lock to leave running_, so joining while holding the lock would deadlock.
  std::vector<Worker> workers;
  {
    std::lock_guard<std::mutex> g(lock_);
    initialised_ = false;
    for (auto& kv : running_)
      kv.second->removed = true;
    std::map<int, std::unique_ptr<Request>> created;
    created.swap(created_);
    for (auto& kv : created) {
      kv.second->removed = true;
      // Never-started requests also get a thread, so their one removed completion still arrives;
      // these threads are joined below with the others.
      StartLocked(std::move(kv.second));
    }
    workers.swap(workers_);
  }
  for (auto& w : workers)
    w.thread.join();
}

int Registry::Add(std::unique_ptr<Request> request) {
  std::lock_guard<std::mutex> g(lock_);
  if (!initialised_)
    return 0;
  request->id = ++last_id_;
  const int id = request->id;
  created_[id] = std::move(request);
  return id;
}

void Registry::Change(int handle, const std::function<void(Request*)>& change) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = created_.find(handle);
  if (it != created_.end())
    change(it->second.get());
}

int Registry::Start(int handle) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = created_.find(handle);
  if (it == created_.end() || !initialised_)
    return -1;
  std::unique_ptr<Request> request = std::move(it->second);
  created_.erase(it);
  StartLocked(std::move(request));
  return handle;
}

void Registry::Remove(int id) {
  std::lock_guard<std::mutex> g(lock_);
  auto running = running_.find(id);
  if (running != running_.end()) {
    running->second->removed = true;
    return;
  }
  // A request that never started still completes once, as removed.
  auto created = created_.find(id);
  if (created != created_.end()) {
    std::unique_ptr<Request> request = std::move(created->second);
    created_.erase(created);
    request->removed = true;
    StartLocked(std::move(request));
  }
}

void Registry::StartLocked(std::unique_ptr<Request> request) {
  JoinFinishedLocked();
  // Released to a raw pointer because the new thread owns the request from here on. running_ only
  // borrows it, so that Remove can set its flag.
  Request* raw = request.release();
  running_[raw->id] = raw;
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([this, raw, done] {
    std::unique_ptr<Request> owned(raw);
    owned->Run();
    {
      std::lock_guard<std::mutex> g(lock_);
      running_.erase(owned->id);
    }
    *done = true;
  });
  workers_.push_back(Worker{std::move(thread), done});
}

void Registry::JoinFinishedLocked() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (*it->done) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace weft
