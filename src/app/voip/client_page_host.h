#ifndef APP_VOIP_CLIENT_PAGE_HOST_H_
#define APP_VOIP_CLIENT_PAGE_HOST_H_

#include "app/voip/voip_page_host.h"

// The client's own page host: engine tasks on the UI thread, and the main frame of the browser
// client's main browser.
class ClientPageHost : public VoipPageHost {
 public:
  void PostToUiThread(std::function<void()> task) override;
  void RunInMainFrame(const std::string& script) override;
};

#endif  // APP_VOIP_CLIENT_PAGE_HOST_H_
