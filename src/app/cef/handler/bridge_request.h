#ifndef APP_CEF_HANDLER_BRIDGE_REQUEST_H_
#define APP_CEF_HANDLER_BRIDGE_REQUEST_H_

#include <json/json.h>

#include <string>

namespace orbanel_cef {

// One request of the page's window.cefQuery: {"type", "fn", "params", ...}. The text comes from
// a page we do not control, so it is read with the never-throwing reader and every member with
// the checked readers below: a member of the wrong JSON kind makes the handler decline the query
// instead of guessing a value.
struct BridgeRequest {
  Json::Value root;     // the whole document, an object, less its "params"
  std::string type;
  std::string fn;
  Json::Value params;   // an object (empty when the request has none), moved out of the document
};

// False when |text| is no JSON object, or "type", "fn" or "params" has the wrong kind.
bool ParseBridgeRequest(const std::string& text, BridgeRequest& request);

// Member readers. A missing or null member gives the empty text, 0 or false; they return false
// only for a member of a kind that does not convert (an object or array for text; text, an
// object or an array for a number or flag; a number outside int).
bool ReadText(const Json::Value& object, const char* key, std::string& value);
bool ReadInt(const Json::Value& object, const char* key, int& value);
bool ReadFlag(const Json::Value& object, const char* key, bool& value);
// An object member: missing or null gives an empty object; any other kind gives false.
bool ReadObject(const Json::Value& object, const char* key, Json::Value& value);

}  // namespace orbanel_cef

#endif  // APP_CEF_HANDLER_BRIDGE_REQUEST_H_
