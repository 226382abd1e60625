/*
 * Gives the loading picture's path under the program folder, and a control that shows the picture
 * at its own size.
 */
#include "app/window/loading_animation.h"

#include "app/utils/program_path.h"

std::wstring LoadingAnimationPath() {
  return ProgramPath(L"themes\\default\\about\\loading.gif");
}

ui::Control* MakeLoadingAnimation() {
  auto* loading = new ui::Control();
  loading->SetFixedWidth(ui::kSizeAuto);
  loading->SetFixedHeight(ui::kSizeAuto);
  loading->SetBkImage(LoadingAnimationPath());
  return loading;
}
