/*
 * Parses the page's query text into a BridgeRequest and reads its members with kind checks.
 * ParseBridgeRequest keeps type and fn as text and moves params out of the document. The Read
 * helpers then pull single members from params or root, each mapping a missing or null member to a
 * default and refusing kinds that cannot convert. The handlers treat a refusal as a declined
 * query.
 */
#include "app/cef/handler/bridge_request.h"

#include <cstring>

#include "app/utils/json_reader.h"

namespace orbanel_cef {
namespace {

// Checks isObject first and then uses find, so nothing is inserted. A non-object or a missing key
// gives the shared static null, whose reference outlives the call.
const Json::Value& Member(const Json::Value& object, const char* key) {
  static const Json::Value null_value;
  if (!object.isObject()) return null_value;
  const Json::Value* found = object.find(key, key + strlen(key));
  return found ? *found : null_value;
}

}  // namespace

bool ReadText(const Json::Value& object, const char* key, std::string& value) {
  const Json::Value& member = Member(object, key);
  if (member.isNull()) {
    value.clear();
    return true;
  }
  // A string is taken as is; the branches below turn a bool into "true" or "false", and a number
  // into its text through asString, so 42 gives "42".
  if (member.isString()) {
    value = member.asString();
    return true;
  }
  if (member.isBool()) {
    value = member.asBool() ? "true" : "false";
    return true;
  }
  if (member.isIntegral() || member.isDouble()) {
    value = member.asString();
    return true;
  }
  return false;
}

bool ReadInt(const Json::Value& object, const char* key, int& value) {
  const Json::Value& member = Member(object, key);
  if (member.isNull()) {
    value = 0;
    return true;
  }
  // A bool counts as 1 or 0. A number passes only when it fits an int, so 3.0 gives 3, while 3e10
  // or text gives false.
  if (member.isBool()) {
    value = member.asBool() ? 1 : 0;
    return true;
  }
  if (member.isNumeric() && member.isConvertibleTo(Json::intValue)) {
    value = member.asInt();
    return true;
  }
  return false;
}

bool ReadFlag(const Json::Value& object, const char* key, bool& value) {
  const Json::Value& member = Member(object, key);
  // A number is read through asBool, so 0 gives false and 2 gives true. Text is refused rather
  // than read as "true".
  if (member.isNull() || member.isBool() || member.isNumeric()) {
    value = member.isNull() ? false : member.asBool();
    return true;
  }
  return false;
}

// Copies the member whole. A missing or null member yields an empty object, so callers can read
// from it with no further check.
bool ReadObject(const Json::Value& object, const char* key, Json::Value& value) {
  const Json::Value& member = Member(object, key);
  if (member.isNull()) {
    value = Json::Value(Json::objectValue);
    return true;
  }
  if (!member.isObject()) return false;
  value = member;
  return true;
}

bool ParseBridgeRequest(const std::string& text, BridgeRequest& request) {
  // Text that ReadJson rejects, and a JSON array or scalar, both decline.
  if (!ReadJson(text, request.root) || !request.root.isObject()) return false;
  const Json::Value& type = Member(request.root, "type");
  const Json::Value& fn = Member(request.root, "fn");
  // The two words select what runs: only text (or nothing) counts.
  if (!(type.isNull() || type.isString()) || !(fn.isNull() || fn.isString())) return false;
  request.type = type.isString() ? type.asString() : std::string();
  request.fn = fn.isString() ? fn.asString() : std::string();
  // The parameters move out of the document rather than being copied: they may be most of a
  // huge request, and nothing reads them through the document.
  Json::Value* params = request.root.isMember("params") ? &request.root["params"] : nullptr;
  if (!params || params->isNull()) {
    request.params = Json::Value(Json::objectValue);
  } else if (params->isObject()) {
    request.params.swap(*params);
  } else {
    return false;
  }
  // Drops the key that the swap left behind, so root stays the document less its params. When the
  // key was absent this does nothing.
  request.root.removeMember("params");
  return true;
}

}  // namespace orbanel_cef
