/*
 * Holds one process-wide instance, made on first use and never freed.
 */
#include "app/utils/update_check_state.h"

UpdateCheckState* UpdateCheckState::GetInstance() {
  static UpdateCheckState* state = new UpdateCheckState();
  return state;
}
