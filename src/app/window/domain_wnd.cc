/*
 * Runs the window where the user types a company code. InitWindow fills the field with the code of
 * the saved domain and shows the realm as a fixed suffix. OnClick checks the typed code and sends
 * it to the server. When the answer comes back, the window is looked up by its id and
 * OnCheckResult either shows the error code or saves the new site and quits with a restart
 * requested.
 */
#include "app/window/domain_wnd.h"

#include "app/utils/host_name_check.h"
#include "app/utils/server_conf.h"
#include "app/window/open_window.h"
#include "app/window/windows_manager.h"
#include "base/log/log.h"
#include "base/util/string_util.h"
#include "ui/control/button.h"
#include "ui/control/checkbox.h"
#include "ui/control/label.h"
#include "ui/control/rich_edit.h"
#include "ui/core/box.h"
#include "ui/utils/ui_string_util.h"

namespace {

// The company code of |domain| ("https://acme.tessaly.example" under "tessaly.example" gives
// "acme"); |https| tells the scheme. Empty when the domain is not under |realm|.
std::string CodeOfDomain(const std::string& domain, const std::string& realm, bool& https) {
  https = false;
  const size_t at = realm.empty() ? std::string::npos : domain.find(realm);
  if (at == std::string::npos || at == 0)
    return std::string();
  std::string code = domain.substr(0, at - 1);
  const size_t http = code.find("http://");
  const size_t secure = code.find("https://");
  if (http != std::string::npos) {
    code = code.substr(http + 7);
  } else if (secure != std::string::npos) {
    https = true;
    code = code.substr(secure + 8);
  }
  return code;
}

}  // namespace

void DomainWnd::InitWindow() {
  use_https_ = dynamic_cast<ui::CheckBox*>(FindControl(L"useHttps"));
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot())) {
    root->AttachBubbledEvent(ui::EventType::All, BindWeak(&DomainWnd::OnEvent, this));
    root->AttachBubbledEvent(ui::EventType::Click, BindWeak(&DomainWnd::OnClick, this));
  }

  ServerConf* conf = ServerConf::GetInstance();
  const std::string realm = conf->GetRealm();
  VLOG(LV_APP, "Domain wnd get cached data, realm: %s, login: %s", realm.c_str(),
       conf->domain().c_str());
  ShowCurrentCode(realm);

  // The suffix is kept so that OnClick builds the site from it, which means every saved site ends
  // in this realm.
  postfix_ = L"." + velt::UTF8ToUTF16(realm);
  if (auto* postfix = dynamic_cast<ui::Label*>(FindControl(L"postfix")))
    postfix->SetText(postfix_);
  if (auto* edit = dynamic_cast<ui::RichEdit*>(FindControl(L"edit")))
    edit->SetLimitText(kMaxCodeLength);
  // Switching changes only the title.
  if (switching_) {
    if (auto* title = dynamic_cast<ui::Label*>(FindControl(L"title")))
      title->SetText(L"切换域名");
  }
}

void DomainWnd::ShowCurrentCode(const std::string& realm) {
  const std::string& domain = ServerConf::GetInstance()->domain();
  if (domain.empty())
    return;
  bool https = false;
  const std::string code = CodeOfDomain(domain, realm, https);
  if (code.empty())
    return;
  if (https && use_https_ != nullptr)
    use_https_->SetSelected(true, false);
  if (auto* edit = dynamic_cast<ui::RichEdit*>(FindControl(L"edit")))
    edit->SetUTF8Text(code);
}

// Every bubbled event is reported as handled. Clicks are handled by OnClick, which is attached
// separately.
bool DomainWnd::OnEvent(ui::EventArgs*) { return true; }

bool DomainWnd::OnClick(ui::EventArgs* event) {
  if (event->sender == nullptr || event->sender->GetName() != L"button_ok")
    return true;
  auto* edit = dynamic_cast<ui::RichEdit*>(FindControl(L"edit"));
  if (edit == nullptr)
    return true;
  // After TrimLanguageBlanks, an empty code is ignored and no tip is shown.
  const std::string code = velt::UTF16ToUTF8(ui::TrimLanguageBlanks(edit->GetText()));
  if (code.empty())
    return true;
  // The code becomes the first label of the site's host: anything else would send the check,
  // and later the whole web application, to another host or path.
  if (!IsHostLabel(code)) {
    ShowTip(L"域名只能包含字母、数字和“-”，请核对后输入");
    return true;
  }
  const bool https = use_https_ != nullptr && use_https_->IsSelected();
  DomainCheck check;
  check.code = code;
  check.switching = switching_;
  check.site = std::string(https ? "https://" : "http://") + code + velt::UTF16ToUTF8(postfix_);
  check.url = BuildDomainCheckUrl(https, code, ServerConf::GetInstance()->GetRealm());
  VLOG(LV_APP, "Domain wnd go to open %s, switch: %d", check.site.c_str(), switching_ ? 1 : 0);
  if (ui::Control* tip = FindControl(L"tip"))
    tip->SetVisible(false);
  // The callback holds no pointer to this window. It finds the window by id when the result
  // arrives, and does nothing if none is found.
  SendDomainCheck(check, [](const DomainCheckOutcome& outcome, const std::string& site) {
    if (auto* window = FindOpenWindow<DomainWnd>(L"DomainWnd"))
      window->OnCheckResult(outcome, site);
  });
  // OK stays disabled until OnCheckResult runs, so a second click cannot start another check in
  // the meantime.
  if (ui::Control* ok = FindControl(L"button_ok"))
    ok->SetEnabled(false);
  return true;
}

void DomainWnd::OnCheckResult(const DomainCheckOutcome& outcome, const std::string& site) {
  if (ui::Control* ok = FindControl(L"button_ok"))
    ok->SetEnabled(true);
  if (!outcome.accepted) {
    // For example, a server code of 404 shows 404 in the tip, and a request that got no answer
    // after its retries shows 0.
    ShowTip(velt::StringPrintfW(L"域名错误(%d)，请核对后输入", outcome.result));
    return;
  }
  ServerConf* conf = ServerConf::GetInstance();
  // An accepted code saves the site, asks for a restart and forces the application to quit.
  conf->SetDomain(site, true);
  conf->set_restart_requested(true);
  WindowsManager* manager = WindowsManager::GetInstance();
  manager->force_quit = true;
  manager->OnQuit();
}

void DomainWnd::ShowTip(const std::wstring& text) {
  if (auto* tip = dynamic_cast<ui::Label*>(FindControl(L"tip"))) {
    tip->SetText(text);
    tip->SetVisible(true);
  }
}
