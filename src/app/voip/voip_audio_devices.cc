// The microphone check before a log-in, and the devices it finds written to the log.
#include <windows.h>

#include <mmsystem.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "app/utils/audio_devices.h"
#include "app/voip/voip_manager.h"
#include "base/log/log.h"
#include "base/util/string_util.h"

namespace {

// A function-local static, so the hook exists before its first use; an empty function means no
// test counter is set.
std::function<int()>& DeviceCounterForTesting() {
  static std::function<int()> counter;
  return counter;
}

// Joins the names as UTF-8 with commas and no spaces: {L"A", L"B"} gives "A,B", and no names give
// an empty text.
std::string JoinNames(const std::vector<std::wstring>& names) {
  std::string joined;
  for (const std::wstring& name : names) {
    if (!joined.empty()) joined += ",";
    joined += velt::UTF16ToUTF8(name);
  }
  return joined;
}

// Logs the second member of each capture device and returns how many devices there are; finding
// none is logged as an error.
int CountCaptureDevices() {
  std::vector<AudioDevice> devices;
  EnumAudioCaptureDevices(devices);
  std::vector<std::wstring> names;
  for (const AudioDevice& device : devices) names.push_back(device.second);
  if (!devices.empty())
    VLOG(LV_APP, "[voip]enum audio in device : %s", JoinNames(names).c_str());
  else
    VLOG(LV_ERR, "[voip]enum audio in device empty!");
  return static_cast<int>(devices.size());
}

void LogPlaybackDevices() {
  std::vector<std::wstring> names;
  const UINT count = waveOutGetNumDevs();
  // A playback device whose capabilities cannot be read is left out of the log; finding no
  // playback device is only a warning.
  for (UINT i = 0; i < count; ++i) {
    WAVEOUTCAPSW caps = {};
    if (waveOutGetDevCapsW(i, &caps, sizeof(caps)) == MMSYSERR_NOERROR)
      names.push_back(caps.szPname);
  }
  if (!names.empty())
    VLOG(LV_APP, "[voip]enum audio out device : %s", JoinNames(names).c_str());
  else
    VLOG(LV_WAR, "[voip]enum audio out device empty!");
}

}  // namespace

int VoipManager::DetectAudioDevice() {
  // A test counter replaces the whole check, with no COM set-up and no device logging.
  if (DeviceCounterForTesting()) return DeviceCounterForTesting()();
  // CoInitialize also returns S_FALSE when COM is already set up on this thread, and SUCCEEDED
  // accepts it, so every successful call is balanced by CoUninitialize; a failed call is not
  // undone.
  const HRESULT com = CoInitialize(nullptr);
  const int count = CountCaptureDevices();
  LogPlaybackDevices();
  if (SUCCEEDED(com)) CoUninitialize();
  return count;
}

void VoipManager::SetAudioDeviceCounterForTesting(std::function<int()> counter) {
  DeviceCounterForTesting() = std::move(counter);
}
