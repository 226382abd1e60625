// The client's own short context menus and their commands.
#include "app/cef/client_handler.h"

#include <shellapi.h>

#include "app/cef/client_request_context_handler.h"
#include "app/service/save_as_helper.h"
#include "app/service/setting_service.h"
#include "app/utils/app_util.h"
#include "app/utils/clipboard_util.h"
#include "app/utils/server_conf.h"
#include "app/utils/time_number.h"
#include "app/utils/url_redact.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "include/cef_request_context.h"

namespace orbanel_cef {
namespace {

// Command ids for the client's own items run consecutively from one above MENU_ID_USER_FIRST, so
// none collides with the engine's built-in MENU_ID_ values that the edit and page groups reuse.
enum ClientMenuId {
  kMenuDevTools = MENU_ID_USER_FIRST + 1,
  kMenuInspect,
  kMenuOpenBrowser,
  kMenuOpenWindow,
  kMenuCopyLink,
  kMenuSaveAs,
  kMenuCopyImage,
  kMenuCopySource,
  kMenuReloadFailed,
};

// A separator between groups, never at the top of the menu.
void AddGroupSeparator(CefRefPtr<CefMenuModel> model) {
  // Without the count check, a menu without the developer items would open with a separator line.
  if (model->GetCount() > 0) model->AddSeparator();
}

bool IsWebAddress(const std::wstring& url) {
  // A string shorter than the prefix compares unequal, so an empty or short address is simply not
  // a web address.
  return url.compare(0, 7, L"http://") == 0 || url.compare(0, 8, L"https://") == 0;
}

void OpenInWebBrowser(const std::wstring& url) {
  // Any other scheme is dropped silently, so only http and https addresses reach the shell.
  if (IsWebAddress(url)) ::ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOW);
}

void AddLinkItems(CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) {
  AddGroupSeparator(model);
  model->AddItem(kMenuOpenBrowser, L"在浏览器中打开");
  // Links whose address contains "/chat/" get no new-window item, only open-in-browser and copy.
  if (params->GetLinkUrl().ToString().find("/chat/") == std::string::npos)
    model->AddItem(kMenuOpenWindow, L"在新窗口中打开");
  model->AddItem(kMenuCopyLink, L"复制链接地址");
}

void AddMediaItems(CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) {
  // Only images and videos add items; audio and other media leave the menu with at most the
  // developer items.
  if (params->GetMediaType() == CM_MEDIATYPE_IMAGE) {
    AddGroupSeparator(model);
    model->AddItem(kMenuSaveAs, L"图片另存为");
    model->AddItem(kMenuCopyImage, L"复制图片");
    model->AddItem(kMenuCopySource, L"复制图片地址");
  } else if (params->GetMediaType() == CM_MEDIATYPE_VIDEO) {
    AddGroupSeparator(model);
    model->AddItem(kMenuSaveAs, L"视频另存为");
    model->AddItem(kMenuCopySource, L"复制视频地址");
  }
}

// Undo, redo and the clipboard items use the engine's own command ids, so OnContextMenuCommand
// returns false for them and the engine performs them.
void AddEditItems(CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) {
  AddGroupSeparator(model);
  model->AddItem(MENU_ID_UNDO, L"撤销");
  model->AddItem(MENU_ID_REDO, L"重做");
  model->AddSeparator();
  model->AddItem(MENU_ID_CUT, L"剪切");
  model->AddItem(MENU_ID_COPY, L"复制");
  model->AddItem(MENU_ID_PASTE, L"粘贴");
  model->AddItem(MENU_ID_SELECT_ALL, L"全选");
  const int flags = params->GetEditStateFlags();
  const struct {
    int id;
    int flag;
  } states[] = {{MENU_ID_UNDO, CM_EDITFLAG_CAN_UNDO},   {MENU_ID_REDO, CM_EDITFLAG_CAN_REDO},
                {MENU_ID_CUT, CM_EDITFLAG_CAN_CUT},     {MENU_ID_COPY, CM_EDITFLAG_CAN_COPY},
                {MENU_ID_PASTE, CM_EDITFLAG_CAN_PASTE}, {MENU_ID_SELECT_ALL, CM_EDITFLAG_CAN_SELECT_ALL}};
  // Each item is enabled only when its edit-state bit is set; for example flags holding just
  // CAN_COPY and CAN_SELECT_ALL leave undo, redo, cut and paste greyed out.
  for (const auto& state : states) model->SetEnabled(state.id, (flags & state.flag) != 0);
}

void AddPageItems(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                  CefRefPtr<CefMenuModel> model) {
  AddGroupSeparator(model);
  model->AddItem(MENU_ID_BACK, L"后退");
  model->AddItem(MENU_ID_FORWARD, L"前进");
  // On the client's own waiting and failure pages "refresh" means the page that failed.
  const std::string frame_url = frame ? frame->GetURL().ToString() : std::string();
  // Matching on the file name inside the frame address detects the client's local waiting and
  // failure pages.
  const bool local_page = frame_url.find("netfail.html") != std::string::npos ||
                          frame_url.find("load.html") != std::string::npos;
  // The cast gives both branches of the conditional the same type, since the client's id and the
  // engine's reload id belong to different enumerations.
  model->AddItem(local_page ? static_cast<int>(kMenuReloadFailed) : MENU_ID_RELOAD_NOCACHE, L"刷新");
  // Back and forward stay in the menu but are greyed when the browser has no history in that
  // direction.
  model->SetEnabled(MENU_ID_BACK, browser->CanGoBack());
  model->SetEnabled(MENU_ID_FORWARD, browser->CanGoForward());
}

void OpenInNewClientWindow(CefRefPtr<CefClient> client, const CefString& url) {
  CefWindowInfo info;
  // CW_USEDEFAULT lets Windows choose the position and size, and the window has no owner, so it
  // stands alone beside the main window.
  info.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
  info.x = info.y = info.width = info.height = CW_USEDEFAULT;
  info.window_name = "CorvaneTessaly";
  CefRequestContextSettings context_settings;
  context_settings.cache_path = GetUserDataDir();
  // Each new window gets a fresh request context stored under the user data directory, with its
  // own ClientRequestContextHandler.
  CefRefPtr<CefRequestContext> context =
      CefRequestContext::CreateContext(context_settings, new ClientRequestContextHandler());
  // The new browser reports to the same client, so its menus, loads and popups follow the same
  // policies.
  CefBrowserHost::CreateBrowser(info, client, url, CefBrowserSettings(), nullptr, context);
}

void ShowDevTools(CefRefPtr<CefBrowser> browser, CefRefPtr<CefContextMenuParams> params,
                  bool inspect) {
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  CefWindowInfo info;
  // Inspect opens an unowned window titled "Dev"; the plain command opens one owned by the
  // browser's window.
  info.SetAsPopup(inspect ? nullptr : host->GetWindowHandle(), inspect ? L"Dev" : L"开发者工具");
  // An empty point opens the tools without selecting anything; the click coordinates make inspect
  // select the element under the mouse.
  const CefPoint point = inspect ? CefPoint(params->GetXCoord(), params->GetYCoord()) : CefPoint();
  host->ShowDevTools(info, host->GetClient(), CefBrowserSettings(), point);
}

std::string SaveAsName(CefRefPtr<CefContextMenuParams> params) {
  // Images are always saved as PNG under a time-based name; videos take the name from the source
  // address's "download" parameter, and any other media type gets an empty name.
  if (params->GetMediaType() == CM_MEDIATYPE_IMAGE) return TimeNumberText() + ".png";
  if (params->GetMediaType() == CM_MEDIATYPE_VIDEO)
    return GetUrlParam(params->GetSourceUrl().ToString(), "download");
  return std::string();
}

}  // namespace

void ClientHandler::OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                        CefRefPtr<CefContextMenuParams> params,
                                        CefRefPtr<CefMenuModel> model) {
  // Clearing drops all of the engine's default items, so the menu holds only what is added below;
  // an empty model shows no menu.
  model->Clear();
  // Channel 1 gets no developer items.
  if (ServerConf::GetInstance()->GetPublishChannel() != 1) {
    model->AddItem(kMenuDevTools, L"开发者工具");
    model->AddItem(kMenuInspect, L"开发者检查");
  }
  const int flags = params->GetTypeFlags();
  // Only the first matching type builds its group: a link on an image shows link items, and an
  // editable field with a selection shows the edit group.
  if (flags & CM_TYPEFLAG_LINK)
    AddLinkItems(params, model);
  else if (flags & CM_TYPEFLAG_MEDIA)
    AddMediaItems(params, model);
  else if (flags & CM_TYPEFLAG_EDITABLE)
    AddEditItems(params, model);
  else if (flags & CM_TYPEFLAG_SELECTION) {
    AddGroupSeparator(model);
    model->AddItem(MENU_ID_COPY, L"复制");
  } else if (flags != 0 && !is_fullscreen) {
    AddPageItems(browser, frame, model);
  }
}

// Returning true means the client performed the command; false hands it to the engine's default
// handling.
bool ClientHandler::OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                         CefRefPtr<CefContextMenuParams> params, int command_id,
                                         EventFlags event_flags) {
  switch (command_id) {
    case kMenuOpenBrowser:
      OpenInWebBrowser(params->GetLinkUrl().ToWString());
      return true;
    case kMenuOpenWindow:
      // The new window is a full client browser, not the user's web browser, and it shares this
      // handler.
      OpenInNewClientWindow(this, params->GetLinkUrl());
      return true;
    case kMenuCopyLink:
      SetClipboardText(params->GetLinkUrl().ToWString());
      return true;
    case kMenuSaveAs:
      // SaveAsName decides the suggested file name from the media type.
      SaveAsHelper::GetInstance()->SaveUrlAs(browser, params->GetSourceUrl().ToString(),
                                             velt::UTF8ToUTF16(SaveAsName(params)));
      return true;
    case kMenuCopyImage:
      SaveAsHelper::GetInstance()->CopyImageFromUrl(browser, params->GetSourceUrl().ToString());
      return true;
    case kMenuCopySource:
      SetClipboardText(params->GetSourceUrl().ToWString());
      return true;
    case kMenuDevTools:
    case kMenuInspect:
      ShowDevTools(browser, params, command_id == kMenuInspect);
      return true;
    case MENU_ID_USER_FIRST:
      return true;
    case kMenuReloadFailed: {
      // failed_page_url is the page OnLoadError recorded before showing the failure page, so
      // refresh retries that page rather than the local one.
      const std::wstring url = SettingService::GetInstance()->failed_page_url;
      // The address is logged only through RedactUrlSecrets.
      VLOGW(LV_APP, L"[api]user.call refresh by menu %s", RedactUrlSecrets(url).c_str());
      LoadURL(velt::UTF16ToUTF8(url.data(), url.size()));
      return true;
    }
    case MENU_ID_RELOAD_NOCACHE: {
      const std::wstring url = browser->GetMainFrame()->GetURL().ToWString();
      VLOGW(LV_APP, L"Refresh page %s", RedactUrlSecrets(url).c_str());
      // Returning false after logging lets the engine run its own cache-bypassing reload.
      return false;
    }
    default:
      return false;
  }
}

}  // namespace orbanel_cef
