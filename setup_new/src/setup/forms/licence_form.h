#ifndef SETUP_FORMS_LICENCE_FORM_H_
#define SETUP_FORMS_LICENCE_FORM_H_

#include <windows.h>

#include <string>

#include "ui/core/window_impl_base.h"

namespace setup {

// The licence and service agreement: an RTF document from the skin ("licence.rtf") streamed
// into a read-only rich edit. An ordinary window without owner; at most one at a time.
//
// Thread: thread 1. It deletes itself after its final message.
class LicenceForm : public ui::WindowImplBase {
 public:
  LicenceForm() = default;
  ~LicenceForm() override;

  std::wstring GetWindowClassName() const override { return L"LicenceForm"; }
  UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS; }
  std::wstring GetSkinFolder() override { return L"form"; }
  std::wstring GetSkinFile() override { return L"licence.xml"; }
  void InitWindow() override;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  void set_licence_text(const std::wstring& text) { licence_text_ = text; }

 private:
  bool Notify(ui::EventArgs* event);

  std::wstring licence_text_;
};

// Shows the licence window, or brings the open one to the front.
LicenceForm* ShowLicenceWindow();

// The licence document from the skin archive, or res\licence.rtf on disk when no archive is open
// (at most 1 MiB); empty when missing.
std::wstring LoadLicenceText();

// The rich edit's stream-in callback over a UTF-16 text (the cookie): converts as many whole
// characters from the front as fit into |size| bytes of the OEM code page, removes them, and
// reports the bytes written (0 at the end).
DWORD CALLBACK LicenceStreamCallback(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* written);

}  // namespace setup

#endif  // SETUP_FORMS_LICENCE_FORM_H_
