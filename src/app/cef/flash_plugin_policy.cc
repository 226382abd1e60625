/*
 * Switches a Flash plugin that is not yet allowed to allow, and returns true only when it changed
 * the policy.
 */
#include "app/cef/flash_plugin_policy.h"

bool AllowFlashWithoutClick(const CefString& mime_type, PluginPolicy* policy) {
  if (*policy == PLUGIN_POLICY_ALLOW || mime_type.ToString() != "application/x-shockwave-flash")
    return false;
  *policy = PLUGIN_POLICY_ALLOW;
  return true;
}
