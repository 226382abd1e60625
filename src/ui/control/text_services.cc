/*
 * Creates the platform's windowless rich-edit engine for a host and defines the two interface
 * identifiers used with it. On 32-bit x86 builds, compile-time checks make sure both interfaces
 * use the member-function calling convention the library expects. CreateTextServicesFor loads the
 * library, finds its creation function by name, creates the engine and queries it for
 * ITextServices.
 */
#include "ui/control/text_services.h"

#include <type_traits>

#include "base/win/scoped_com_ptr.h"

namespace ui {

// {8d33f740-cf58-11ce-a89d-00aa006cadc5}
const IID kIidITextServices = {0x8d33f740, 0xcf58, 0x11ce,
                               {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};
// {c5bdd8d0-d26e-11ce-a89e-00aa006cadc5}
const IID kIidITextHost = {0xc5bdd8d0, 0xd26e, 0x11ce,
                           {0xa8, 0x9e, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};

#if defined(__i386__)
// The rich-edit library calls both interfaces with the x86 member-function convention
// (this in ECX, callee pops). Declared any other way the first call would corrupt the stack.
static_assert(std::is_same_v<decltype(&ITextServices::TxSendMessage),
                             HRESULT (__attribute__((thiscall)) ITextServices::*)(
                                 UINT, WPARAM, LPARAM, LRESULT*)>,
              "ITextServices methods must be thiscall");
static_assert(std::is_same_v<decltype(&ITextHost::TxGetDC),
                             HDC (__attribute__((thiscall)) ITextHost::*)()>,
              "ITextHost methods must be thiscall");
#endif

namespace {

using CreateTextServicesProc = HRESULT(WINAPI*)(IUnknown* outer, ITextHost* host,
                                                IUnknown** unknown);

}  // namespace

ITextServices* CreateTextServicesFor(ITextHost* host) {
  // No FreeLibrary follows on any path, so the module stays mapped while engines made from it
  // live.
  HMODULE library = ::LoadLibraryW(L"msftedit.dll");
  if (library == nullptr)
    return nullptr;
  auto create = reinterpret_cast<CreateTextServicesProc>(
      reinterpret_cast<void*>(::GetProcAddress(library, "CreateTextServices")));
  if (create == nullptr)
    return nullptr;
  velt::ScopedComPtr<IUnknown> unknown;
  // A failing HRESULT and a null result both count as failure.
  if (FAILED(create(nullptr, host, unknown.Receive())) || !unknown)
    return nullptr;
  ITextServices* services = nullptr;
  // The returned pointer carries the reference that this query adds.
  if (FAILED(unknown->QueryInterface(kIidITextServices, reinterpret_cast<void**>(&services))))
    return nullptr;
  return services;
}

}  // namespace ui
