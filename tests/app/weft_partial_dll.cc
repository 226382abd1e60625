// A library that has some of the HTTP library's functions but not all: the
// binding must refuse it and never call what is missing.
#include "weft/weft.h"

extern "C" {
void TOVN_HTTP_CALL tovn_http_init(void) {}
void TOVN_HTTP_CALL tovn_http_uninit(void) {}
bool TOVN_HTTP_CALL tovn_http_init_log(const char*) { return true; }
int TOVN_HTTP_CALL tovn_http_create_request(const char*, const char*, int, tovn_http_response_cb,
                                            void*) {
  return 1;
}
}
