#ifndef UI_CONTROL_TEXT_SERVICES_H_
#define UI_CONTROL_TEXT_SERVICES_H_

// The platform's windowless rich-edit engine: its interfaces and the one entry point that makes
// an engine for a host.
#include <windows.h>
#include <richedit.h>
#include <richole.h>
#include <textserv.h>

namespace ui {

// The interface identifiers of the engine and the host; no import library of this toolchain
// defines them for every architecture.
extern const IID kIidITextServices;
extern const IID kIidITextHost;

// Loads "msftedit.dll" once per call site that asks (the library stays loaded), makes an engine
// for |host| and queries its ITextServices. Null when the library, its entry point, the creation
// or the query fails. The caller owns the returned reference.
ITextServices* CreateTextServicesFor(ITextHost* host);

}  // namespace ui

#endif  // UI_CONTROL_TEXT_SERVICES_H_
