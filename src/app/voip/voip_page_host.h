#ifndef APP_VOIP_VOIP_PAGE_HOST_H_
#define APP_VOIP_VOIP_PAGE_HOST_H_

#include <functional>
#include <string>

// What the VoIP manager needs of the browser client: a way onto the UI thread and the main
// frame of the main browser. The client's own host (ClientPageHost) uses the engine's task
// posting and the browser client; tests give their own.
class VoipPageHost {
 public:
  virtual ~VoipPageHost() = default;
  // Any thread: runs |task| later on the UI thread.
  virtual void PostToUiThread(std::function<void()> task) = 0;
  // UI thread: runs |script| in the main frame of the main browser; nothing without one.
  virtual void RunInMainFrame(const std::string& script) = 0;
};

#endif  // APP_VOIP_VOIP_PAGE_HOST_H_
