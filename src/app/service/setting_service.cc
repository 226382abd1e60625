#include "app/service/setting_service.h"

#include <cstring>

#include "app/service/settings_db.h"
#include "base/util/string_util.h"

namespace {

// Every key of the document with its type and default, in the order in which defaults are
// filled in. A number default serves int and bool keys; a text default string keys.
struct SettingKey {
  const char* name;
  Json::ValueType type;
  int number;
  const char* text;
};

constexpr SettingKey kKeys[] = {
    {"minTray", Json::intValue, 1, nullptr},
    {"autoLaunch", Json::intValue, 0, nullptr},
    {"soundNotice", Json::intValue, 1, nullptr},
    {"bubbleNotice", Json::intValue, 1, nullptr},
    {"bubbleSet", Json::stringValue, 0, "1"},
    {"bubbleSecond", Json::stringValue, 0, "20"},
    {"suppoert_hk_shot", Json::intValue, 1, nullptr},
    {"hk_shot", Json::intValue, 1345, nullptr},  // Shift+Alt+A in hot-key-control form
    {"shot_hidden", Json::intValue, 0, nullptr},
    {"useProxy", Json::intValue, 1, nullptr},
    {"useCtrlEnter", Json::booleanValue, 1, nullptr},
    {"chatHelperOpen", Json::booleanValue, 1, nullptr},
};

Json::Value DefaultOf(const SettingKey& key) {
  switch (key.type) {
    case Json::booleanValue:
      return Json::Value(key.number != 0);
    case Json::stringValue:
      return Json::Value(key.text);
    default:
      return Json::Value(key.number);
  }
}

Json::Value DefaultValue(const char* name) {
  for (const SettingKey& key : kKeys) {
    if (std::strcmp(key.name, name) == 0)
      return DefaultOf(key);
  }
  return Json::Value();
}

const Json::Value* FindMember(const Json::Value& document, const char* key) {
  return document.find(key, key + std::char_traits<char>::length(key));
}

// True when reading |value| as |type| cannot throw. Numbers and flags convert into each other
// (the chat assistant stores its flag as 0 and 1), and into text; text converts into nothing
// else.
bool Readable(const Json::Value& value, Json::ValueType type) {
  return !value.isNull() && value.isConvertibleTo(type);
}

// The document's value of |key| when it reads as |type|, else the key's default, else (a reader
// of another type than the key's, "bubbleSecond" read as a number) the type's empty value.
Json::Value ValueOrDefault(const Json::Value& document, const char* key, Json::ValueType type) {
  if (document.isObject()) {
    const Json::Value* value = FindMember(document, key);
    if (value && Readable(*value, type))
      return *value;
  }
  Json::Value fallback = DefaultValue(key);
  return fallback.isConvertibleTo(type) ? fallback : Json::Value(type);
}

// Gives every key its default unless |read| and the document holds a value its readers can use
// (a value of another type, text where a number belongs, would make every reader throw).
void FillDefaults(Json::Value& document, bool read) {
  for (const SettingKey& key : kKeys) {
    const Json::Value* value = FindMember(document, key.name);
    if (!read || !value || !Readable(*value, key.type))
      document[key.name] = DefaultOf(key);
  }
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
  const SettingsDb::LoadResult result = db_->Load(document);
  // Anything but a stored object (no row, text that is no object) starts from an empty one.
  const bool read = result == SettingsDb::LoadResult::kLoaded;
  if (!read)
    document = Json::Value(Json::objectValue);
  FillDefaults(document, read);
  if (result == SettingsDb::LoadResult::kUnreadable)
    loaded_document_ = document;
  loaded_ = true;
}

bool SettingService::MergeStoredRow() {
  Json::Value stored;
  const SettingsDb::LoadResult result = db_->Load(stored);
  if (result == SettingsDb::LoadResult::kUnreadable)
    return false;
  const bool read = result == SettingsDb::LoadResult::kLoaded;
  if (!read)
    stored = Json::Value(Json::objectValue);
  FillDefaults(stored, read);
  for (const std::string& name : document.getMemberNames()) {
    const Json::Value* before = FindMember(loaded_document_, name.c_str());
    if (!before || *before != document[name])
      stored[name] = document[name];
  }
  document.swap(stored);
  loaded_document_ = Json::Value();
  return true;
}

bool SettingService::Save() {
  if (db_->stored_row_unread() && !MergeStoredRow())
    return false;  // the stored row stays as it is; the change lives on in memory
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
