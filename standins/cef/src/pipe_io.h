#pragma once

#include <windows.h>

#include <json/json.h>

#include <mutex>
#include <string>

#include "scoped_handle.h"

namespace cefstandin {

// Length-prefixed JSON messages over a pipe handle (4-byte little-endian size,
// then the UTF-8 text).
bool WritePipeMessage(HANDLE pipe, const Json::Value& message);
bool ReadPipeMessage(HANDLE pipe, Json::Value* message);

}  // namespace cefstandin
