#include "app/cef/main_message_loop.h"
