// STAND-INS, see the header.
#include "app/later_issue_standins.h"

#include "app/cef/client_handler.h"
#include "base/log/log.h"

