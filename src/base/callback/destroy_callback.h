#ifndef BASE_CALLBACK_DESTROY_CALLBACK_H_
#define BASE_CALLBACK_DESTROY_CALLBACK_H_

#include <functional>
#include <list>

namespace velt {

// A base for objects that tell others when they go: the stored closures run, in the order in
// which they were added, when this base is destroyed (after the derived class's destructor).
class SupportDestroyCallback {
 public:
  SupportDestroyCallback() = default;
  virtual ~SupportDestroyCallback();

  SupportDestroyCallback(const SupportDestroyCallback&) = delete;
  SupportDestroyCallback& operator=(const SupportDestroyCallback&) = delete;

  void AddDestroyCallback(std::function<void()> callback);

 private:
  std::list<std::function<void()>> destroy_callbacks_;
};

}  // namespace velt

#endif  // BASE_CALLBACK_DESTROY_CALLBACK_H_
