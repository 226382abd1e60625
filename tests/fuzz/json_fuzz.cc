// The JSON stores: the reader itself, the settings document's readers and the server
// configuration, on mutated documents.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "app/service/setting_service.h"
#include "app/service/settings_db.h"
#include "app/utils/json_reader.h"
#include "app/utils/server_conf.h"
#include "base/file/file_util.h"
#include "base/util/string_util.h"
#include "fuzz/fuzz_driver.h"

namespace {

std::wstring g_program_dir;

void ReadSettings(const Json::Value& document) {
  static SettingsDb db;  // never opened: the readers alone
  static SettingService service(&db);
  service.document = document;
  for (const char* key : {"minTray", "hk_shot", "useCtrlEnter", "bubbleSecond", "bubbleSet"}) {
    service.GetInt(key);
    service.GetBool(key);
    service.GetString(key);
  }
  service.IsMinimizeToTray();
  service.IsBubbleSetOn();
  service.GetBubbleSecond();
  service.GetScreenshotHotKey();
}

void ReadServerConf(const std::string& input) {
  velt::WriteWholeFile(g_program_dir + L"server_conf.json", input);
  ServerConf conf(g_program_dir);
  std::string text;
  conf.GetRealm(text);
  conf.GetWebsiteAddress(text);
  conf.GetCheckUpdateAddress(text);
  conf.GetLoginUrl(text);
}

void Run(const std::string& input) {
  Json::Value value;
  if (ReadJson(input, value)) {
    // Whatever the reader accepts, the stored form must read back as the same value (text that
    // is no UTF-8 comes back mended, as the writer escapes characters).
    Json::Value again;
    const bool utf8 = velt::UTF16ToUTF8(velt::UTF8ToUTF16(input)) == input;
    if (utf8 && (!ReadJson(WriteCompactJson(value), again) || again != value))
      throw std::runtime_error("the compact form does not read back");
    ReadSettings(value);
  }
  ReadServerConf(input);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  fuzz::Target target;
  target.name = "json";
  target.dictionary = {"{", "}", "[", "]", "{\"a\":", "\"", ":", ",", "null", "true", "1e999",
                       "-0", "18446744073709551616", "\"\\u0000\"", "\"\\ud800\"", "//", "\n",
                       "/*", "*/", "\"minTray\":", "\"realmName\":", "\"hk_shot\":1345"};
  target.setup = [] {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    g_program_dir = std::wstring(temp) + L"json_fuzz_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    velt::CreateDirectoryTree(g_program_dir);
  };
  target.run = Run;
  const int result = fuzz::Main(argc, argv, target);
  velt::RemoveFile(g_program_dir + L"server_conf.json");
  ::RemoveDirectoryW(g_program_dir.c_str());
  return result;
}
