#include "app/service/setting_service.h"

#include "app/service/settings_db.h"
#include "base/util/string_util.h"

namespace {

struct SettingKey {
  const char* name;
  Json::ValueType type;
};

// In the order in which defaults are filled in.
constexpr SettingKey kKeys[] = {
    {"minTray", Json::intValue},          {"autoLaunch", Json::intValue},
    {"soundNotice", Json::intValue},      {"bubbleNotice", Json::intValue},
    {"bubbleSet", Json::stringValue},     {"bubbleSecond", Json::stringValue},
    {"suppoert_hk_shot", Json::intValue}, {"hk_shot", Json::intValue},
    {"shot_hidden", Json::intValue},      {"useProxy", Json::intValue},
    {"useCtrlEnter", Json::booleanValue}, {"chatHelperOpen", Json::booleanValue},
};

Json::Value DefaultValue(const std::string& key) {
  if (key == "minTray" || key == "soundNotice" || key == "bubbleNotice" ||
      key == "suppoert_hk_shot" || key == "useProxy")
    return Json::Value(1);
  if (key == "autoLaunch" || key == "shot_hidden")
    return Json::Value(0);
  if (key == "bubbleSet")
    return Json::Value("1");
  if (key == "bubbleSecond")
    return Json::Value("20");
  if (key == "hk_shot")
    return Json::Value(1345);
  if (key == "useCtrlEnter" || key == "chatHelperOpen")
    return Json::Value(true);
  return Json::Value();
}

// True when reading |value| as |type| cannot throw. Numbers and flags convert into each other
// (the chat assistant stores its flag as 0 and 1), and into text; text converts into nothing
// else.
bool Readable(const Json::Value& value, Json::ValueType type) {
  return !value.isNull() && value.isConvertibleTo(type);
}

// The document's value of |key| when it reads as |type|, else the key's default.
Json::Value ValueOrDefault(const Json::Value& document, const char* key, Json::ValueType type) {
  if (document.isObject()) {
    const Json::Value* value = document.find(key, key + std::char_traits<char>::length(key));
    if (value && Readable(*value, type))
      return *value;
  }
  return DefaultValue(key);
}

}  // namespace

int HotKeyCodeToHotKeyParam(int code) {
  int modifiers = 0;
  if (code & 0x400)
    modifiers |= 1;  // MOD_ALT
  if (code & 0x200)
    modifiers |= 2;  // MOD_CONTROL
  if (code & 0x100)
    modifiers |= 4;  // MOD_SHIFT
  return ((code & 0xFF) << 16) | modifiers;
}

SettingService* SettingService::GetInstance() {
  static SettingService* instance = [] {
    SettingsDb* db = SettingsDb::GetInstance();
    db->Open();  // without a database the defaults stay in memory
    return new SettingService(db);  // lives as long as the process
  }();
  instance->LoadSettings();
  return instance;
}

SettingService::SettingService(SettingsDb* db) : document(Json::objectValue), db_(db) {}

void SettingService::LoadSettings() {
  if (loaded_)
    return;
  document = Json::Value(Json::objectValue);
  bool read = db_->Load(document);
  // A stored text that is JSON but no object cannot hold settings (and would throw when a key
  // is set): start from an empty document.
  if (!read || !document.isObject()) {
    document = Json::Value(Json::objectValue);
    read = false;
  }
  for (const SettingKey& key : kKeys) {
    const Json::Value* value =
        document.find(key.name, key.name + std::char_traits<char>::length(key.name));
    // A value of another type (text where a number belongs) would make every reader throw.
    if (!read || !value || !Readable(*value, key.type))
      document[key.name] = DefaultValue(key.name);
  }
  loaded_ = true;
}

bool SettingService::Save() {
  return db_->Save(document);
}

bool SettingService::SetIntAndSave(const char* key, int value) {
  document[key] = value;
  return Save();
}

int SettingService::GetInt(const char* key) const {
  return ValueOrDefault(document, key, Json::intValue).asInt();
}

bool SettingService::GetBool(const char* key) const {
  return ValueOrDefault(document, key, Json::booleanValue).asBool();
}

std::string SettingService::GetString(const char* key) const {
  return ValueOrDefault(document, key, Json::stringValue).asString();
}

bool SettingService::IsMinimizeToTray() const {
  return GetInt("minTray") > 0;
}

bool SettingService::IsBubbleSetOn() const {
  return GetString("bubbleSet") == "1";
}

int SettingService::GetBubbleSecond() const {
  int seconds = 0;
  velt::ParseDecimalInt(GetString("bubbleSecond"), &seconds);  // the leading number counts
  return seconds;
}

int SettingService::GetScreenshotHotKey() const {
  return HotKeyCodeToHotKeyParam(GetInt("hk_shot"));
}
