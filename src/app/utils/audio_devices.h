#ifndef APP_UTILS_AUDIO_DEVICES_H_
#define APP_UTILS_AUDIO_DEVICES_H_

#include <string>
#include <utility>
#include <vector>

// One audio capture device: (device path, friendly name).
using AudioDevice = std::pair<std::wstring, std::wstring>;

// Appends the system's audio input devices to |devices|; true when at least one was added. A
// device without a readable path is listed under its friendly name twice; one with neither is
// left out. COM must be initialised on the calling thread.
bool EnumAudioCaptureDevices(std::vector<AudioDevice>& devices);

#endif  // APP_UTILS_AUDIO_DEVICES_H_
