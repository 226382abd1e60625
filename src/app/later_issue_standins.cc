// STAND-INS, see the header.
#include "app/later_issue_standins.h"

#include "app/cef/client_handler.h"
#include "base/log/log.h"

VoipManager* VoipManager::GetInstance() {
  static VoipManager manager;
  return &manager;
}

int VoipManager::UnInit() { return 0; }

void CheckForUpdate(bool automatic) {}
