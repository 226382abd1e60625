#pragma once

#include <json/json.h>

namespace cefstandin {

// The next file dialog that the client does not show itself is answered
// with {"paths": [...], "filter": n} instead of showing the common dialog.
void SetFileDialogAnswer(const Json::Value& answer);

}  // namespace cefstandin
