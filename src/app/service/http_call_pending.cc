// Temporary: the HTTP library binding is not merged yet.
#include "app/service/http_call.h"

int StartHttpTextRequest(const HttpCall&, const std::string&, const HttpTextDone& done) {
  if (done) done(false, 0, std::string());
  return -1;
}

int StartHttpDownload(const HttpCall&, const std::wstring&, const HttpFileDone& done) {
  if (done) done(false, 0);
  return -1;
}
