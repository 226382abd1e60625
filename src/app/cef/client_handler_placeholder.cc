#include "app/cef/client_handler_placeholder.h"

namespace orbanel_cef {

ClientHandler* ClientHandler::GetInstance() { return nullptr; }

}  // namespace orbanel_cef
