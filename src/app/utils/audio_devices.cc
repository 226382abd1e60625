#include "app/utils/audio_devices.h"

#include <windows.h>

#include <oleauto.h>
#include <strmif.h>
#include <uuids.h>

namespace {

// Owns one COM interface pointer.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T** Receive() { return &p_; }
  void** ReceiveVoid() { return reinterpret_cast<void**>(&p_); }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// A string property of the bag; empty when it cannot be read.
std::wstring ReadProperty(IPropertyBag* bag, const wchar_t* name) {
  VARIANT value;
  VariantInit(&value);
  std::wstring text;
  if (SUCCEEDED(bag->Read(name, &value, nullptr)) && value.vt == VT_BSTR && value.bstrVal)
    text = value.bstrVal;
  VariantClear(&value);
  return text;
}

}  // namespace

bool EnumAudioCaptureDevices(std::vector<AudioDevice>& devices) {
  ComPtr<ICreateDevEnum> system_enum;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                              IID_ICreateDevEnum, system_enum.ReceiveVoid()))) {
    return false;
  }
  ComPtr<IEnumMoniker> monikers;
  // An empty category answers S_FALSE and no enumerator.
  if (system_enum->CreateClassEnumerator(CLSID_AudioInputDeviceCategory, monikers.Receive(), 0) !=
          S_OK ||
      !monikers.get()) {
    return false;
  }
  bool added = false;
  for (;;) {
    ComPtr<IMoniker> moniker;
    if (monikers->Next(1, moniker.Receive(), nullptr) != S_OK) break;
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.ReceiveVoid())))
      continue;
    const std::wstring name = ReadProperty(bag.get(), L"FriendlyName");
    std::wstring path = ReadProperty(bag.get(), L"DevicePath");
    if (path.empty()) path = name;
    if (!path.empty()) {
      devices.emplace_back(path, name);
      added = true;
    }
  }
  return added;
}
