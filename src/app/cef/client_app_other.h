#ifndef APP_CEF_CLIENT_APP_OTHER_H_
#define APP_CEF_CLIENT_APP_OTHER_H_

#include "app/cef/client_app.h"

namespace orbanel_cef {

// The application object of the engine's GPU, utility and other helper processes.
class ClientAppOther : public ClientApp {
 public:
  ClientAppOther() = default;

 private:
  IMPLEMENT_REFCOUNTING(ClientAppOther);
};

}  // namespace orbanel_cef

#endif  // APP_CEF_CLIENT_APP_OTHER_H_
