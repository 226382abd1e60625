#pragma once

#include <json/json.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_values.h"

namespace cefstandin {

// One stored value of a list, dictionary or CefValue.
struct ValueSlot {
  CefValueType type = VTYPE_NULL;
  bool b = false;
  int i = 0;
  double d = 0;
  std::wstring s;
  CefRefPtr<CefBinaryValue> binary;
  CefRefPtr<CefDictionaryValue> dict;
  CefRefPtr<CefListValue> list;
};

ValueSlot CopySlot(const ValueSlot& slot);

// JSON forms used on the renderer pipe and the automation channel. Binary
// values travel as {"binary": "<hex>"}.
Json::Value ListToJson(CefRefPtr<CefListValue> list);
CefRefPtr<CefListValue> ListFromJson(const Json::Value& json);
Json::Value DictionaryToJson(CefRefPtr<CefDictionaryValue> dict);
CefRefPtr<CefDictionaryValue> DictionaryFromJson(const Json::Value& json);
Json::Value ValueToJson(CefRefPtr<CefValue> value);

}  // namespace cefstandin
