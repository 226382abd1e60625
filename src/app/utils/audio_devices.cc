/*
 * Lists audio input devices through the DirectShow system device enumerator. Each device moniker
 * is bound to its property bag, which gives the friendly name and device path appended as a pair.
 */
#include "app/utils/audio_devices.h"

#include <windows.h>
#include <ocidl.h>
#include <strmif.h>
#include <uuids.h>

#include "base/win/scoped_com_ptr.h"

namespace {

// The text of |name| in |bag|; empty when it cannot be read.
std::wstring ReadProperty(IPropertyBag* bag, const wchar_t* name) {
  VARIANT value;
  ::VariantInit(&value);
  std::wstring text;
  // Only a non-null BSTR gives text; any other variant type leaves the result empty.
  if (SUCCEEDED(bag->Read(name, &value, nullptr)) && value.vt == VT_BSTR && value.bstrVal)
    text = value.bstrVal;
  ::VariantClear(&value);
  return text;
}

}  // namespace

bool EnumAudioCaptureDevices(std::vector<AudioDevice>& devices) {
  velt::ScopedComPtr<ICreateDevEnum> device_enum;
  if (FAILED(::CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICreateDevEnum,
                                reinterpret_cast<void**>(device_enum.Receive()))))
    return false;
  velt::ScopedComPtr<IEnumMoniker> monikers;
  // An empty category gives S_FALSE with no enumerator, which this test catches as well as real
  // failures.
  if (device_enum->CreateClassEnumerator(CLSID_AudioInputDeviceCategory, monikers.Receive(), 0) !=
          S_OK ||
      !monikers)
    return false;
  bool added = false;
  velt::ScopedComPtr<IMoniker> moniker;
  // A moniker whose property bag cannot be bound is skipped, and enumeration continues.
  while (monikers->Next(1, moniker.Receive(), nullptr) == S_OK) {
    velt::ScopedComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag,
                                      reinterpret_cast<void**>(bag.Receive()))))
      continue;
    const std::wstring name = ReadProperty(bag.Get(), L"FriendlyName");
    std::wstring path = ReadProperty(bag.Get(), L"DevicePath");
    if (path.empty()) path = name;
    if (path.empty()) continue;
    devices.emplace_back(path, name);
    added = true;
  }
  // False both on failure and when the category held no usable device, even though devices may
  // hold earlier entries.
  return added;
}
