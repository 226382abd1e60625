#ifndef APP_WINDOW_CALL_LINK_H_
#define APP_WINDOW_CALL_LINK_H_

#include <string>

// A call link's text as a second start hands it over, for example
// "tessaly://calledNumber=10086&autoCall=true".
struct CallLink {
  std::string number;            // after "calledNumber=", up to "&"; empty when absent
  std::string auto_call = "false";  // after "autoCall=", up to "&"; "false" when absent

  // Reads the two keys from |text| (UTF-8). A value needs at least two characters after its key
  // to count; a shorter one leaves the default.
  static CallLink Parse(const std::string& text);

  // The script that hands the link to the page as one call event:
  //   window._nativeApi.notifyCallEvent('{"eventType":"call", "msg" : "{\"autocall\":..., ...}"}');
  // The link comes from anybody, so its values go in only as data: "autocall" is the literal true
  // exactly when the value is "true", the number is escaped for the inner document, the event
  // document and the script's string literal in turn.
  std::string BuildEventScript() const;
};

// |text| as the content of a JSON string: quote, backslash and control characters escaped.
std::string JsonStringContent(const std::string& text);

#endif  // APP_WINDOW_CALL_LINK_H_
