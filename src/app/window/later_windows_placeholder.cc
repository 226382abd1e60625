// PLACEHOLDER (see the header).
#include "app/window/later_windows_placeholder.h"

#include "app/window/about_wnd.h"
#include "app/window/app_setting_form.h"
#include "app/window/domain_wnd.h"

// Each creator returns a window made with new; the caller takes it.
WindowEx* NewDomainWnd(bool switching) { return new DomainWnd(switching); }
// A null window, or one of another class, is left unchanged.
void SetDomainWndSwitching(ui::WindowImplBase* window, bool switching) {
  if (auto* domain = dynamic_cast<DomainWnd*>(window))
    domain->set_switching(switching);
}
WindowEx* NewAppSettingForm() { return new AppSettingForm(); }
WindowEx* NewAboutWnd() { return new AboutWnd(); }
