/*
 * Checks a single DNS label by length and characters only; a leading or trailing '-' is accepted.
 */
#include "app/utils/host_label_check.h"

namespace {

bool IsLabelCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

bool IsHostLabel(const std::string& label) {
  if (label.empty() || label.size() > 63)
    return false;
  for (char c : label) {
    if (!IsLabelCharacter(c))
      return false;
  }
  return true;
}
