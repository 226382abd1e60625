#include "app/utils/app_start.h"

#include "app/service/chat_helper.h"
#include "app/utils/app_util.h"
#include "app/utils/file_version.h"
#include "app/utils/http_library.h"
#include "app/utils/program_path.h"
#include "app/utils/server_defaults.h"
#include "app/voip/voip_manager.h"
#include "app/window/tray_chat_item.h"
#include "app/window/update_check.h"
#include "app/window/windows_manager.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "ui/core/global_resources.h"
#include "ui/core/multi_language.h"
#include "uikit/shared/modal_wnd/async_modal_runner.h"

void InitAfterBrowserCreated() {
  ui::ResourceHooks hooks = ui::GlobalResources::GetResourceHooks();
  hooks.load_language = [] {
    ui::MutiLanSupport::GetInstance()->LoadStringTable(
        ProgramPath(L"lang\\zh_CN\\gdstrings.ini"));
  };
  ui::GlobalResources::SetResourceHooks(hooks);
  ui::GlobalResources::Startup(ProgramPath(L"themes\\default"), ui::CreateControlCallback());
  WindowsManager::GetInstance()->InitTrayIcon();
  // The shell windows sit below the chat assistant, so its toggle is handed to them here.
  tray_chat_item::SetToggle([] { orbanel_service::ChatHelper::GetInstance()->Toggle(); });
  std::wstring os_version;
  if (GetOsVersion(os_version))
    VLOG(LV_APP, "os version:%s", velt::UTF16ToUTF8(os_version).c_str());
  std::wstring client_version;
  GetClientVersionString(client_version);
  VLOG(LV_APP, "Tessaly version: %s, %d", velt::UTF16ToUTF8(client_version).c_str(),
       server_defaults::kClientVersion);
  // A missing or incomplete library leaves HTTP requests failing through their completions; the
  // binding never calls a function it did not find.
  http_library::LoadHttpLibrary();
  http_library::Init();
  http_library::InitLog(velt::UTF16ToUTF8(GetUserFilePath(kUserFileHttpLog)));
  UpdateCheckState::GetInstance();
  CheckForUpdate(true);
}

void QuitCleanup() {
  // Open file dialogs run on threads of their own that post back here: end them first.
  AsyncModalRunnerManager::GetInstance()->StopAll();
  VoipManager::GetInstance()->UnInit();
  WindowsManager* windows = WindowsManager::GetInstance();
  windows->RemoveTrayIcon();
  windows->DestroyAllWindowsForQuit();
  http_library::Uninit();
  ui::GlobalResources::Shutdown();
}
