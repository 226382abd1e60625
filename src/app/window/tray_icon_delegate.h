#ifndef APP_WINDOW_TRAY_ICON_DELEGATE_H_
#define APP_WINDOW_TRAY_ICON_DELEGATE_H_

// What the tray icon tells its owner about the mouse on the icon.
class TrayIconDelegate {
 public:
  virtual void LeftClick() = 0;
  virtual void LeftDoubleClick() = 0;
  virtual void RightClick() = 0;
  virtual void RightDoubleClick() = 0;
  virtual ~TrayIconDelegate() = default;
};

// The tray menu's "quit" item.
class MainTrayMenuDelegate {
 public:
  virtual void OnQuit() = 0;

 protected:
  ~MainTrayMenuDelegate() = default;
};

#endif  // APP_WINDOW_TRAY_ICON_DELEGATE_H_
