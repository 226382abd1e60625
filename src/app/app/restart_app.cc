/*
 * Relaunches the current executable through ShellExecuteW with the given parameters, without
 * waiting for it.
 */
#include "app/app/restart_app.h"

#include <windows.h>
#include <shellapi.h>

void RestartApp(const std::wstring& params) {
  wchar_t path[1024] = {};
  ::GetModuleFileNameW(nullptr, path, 1024);
  ::ShellExecuteW(nullptr, L"open", path, params.c_str(), nullptr, SW_SHOWNORMAL);
}
