#include "app/window/loading_animation.h"

#include "base/file/file_util.h"

std::wstring LoadingAnimationPath() {
  // The module folder ends in a separator.
  return velt::GetCurrentModuleDirectory() + L"themes\\default\\about\\loading.gif";
}

ui::Control* MakeLoadingAnimation() {
  auto* loading = new ui::Control();
  loading->SetFixedWidth(ui::kSizeAuto);
  loading->SetFixedHeight(ui::kSizeAuto);
  loading->SetBkImage(LoadingAnimationPath());
  return loading;
}
