#ifndef UIKIT_SHARED_MODAL_WND_MODAL_WND_BASE_H_
#define UIKIT_SHARED_MODAL_WND_MODAL_WND_BASE_H_

// A dialog that can run modally on any thread.
class ModalWndBase {
 public:
  // Runs the dialog to its end on the calling thread and delivers its result.
  virtual void RunModal() = 0;
  virtual ~ModalWndBase() = default;
};

#endif  // UIKIT_SHARED_MODAL_WND_MODAL_WND_BASE_H_
