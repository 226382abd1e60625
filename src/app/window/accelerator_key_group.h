#ifndef APP_WINDOW_ACCELERATOR_KEY_GROUP_H_
#define APP_WINDOW_ACCELERATOR_KEY_GROUP_H_

#include "app/window/hot_key_control.h"
#include "base/callback/weak_callback.h"
#include "ui/control/checkbox.h"
#include "ui/control/label.h"

// One hot key of the settings window: its check box switches it on and off, its hot-key field
// holds the combination and shows a conflict. UI thread only.
class AcceleratorkeyGroup : public virtual velt::SupportWeakCallback {
 public:
  static constexpr int kScreenshot = 1;
  static constexpr wchar_t kNormalImage[] = L"file='../public/edit/edit0.png' corner='2,2,2,2'";
  static constexpr wchar_t kConflictImage[] = L"file='invalid.png' corner='2,2,2,2'";

  explicit AcceleratorkeyGroup(int id) : id(id) {}
  virtual ~AcceleratorkeyGroup() = default;

  void Init(ui::CheckBox* check_box, ui::Label* label, HotKeyControl* hot_key);
  bool OnCheckChanged(ui::EventArgs* event);
  void SetEnabled(bool on);
  void SetHotKeyImage(const std::wstring& image);
  void ResetHotKeyImage() { SetHotKeyImage(kNormalImage); }

  int id;
  HotKeyControl* hot_key = nullptr;
  ui::CheckBox* check_box = nullptr;
  ui::Label* label = nullptr;
  bool enabled = false;
};

#endif  // APP_WINDOW_ACCELERATOR_KEY_GROUP_H_
