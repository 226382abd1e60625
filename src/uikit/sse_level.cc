#include "uikit/sse_level.h"

#include <cpuid.h>

#include <atomic>

namespace {

std::atomic<int> g_override{-1};

int ReadSseLevel() {
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  // __get_cpuid checks that the processor has CPUID at all and that leaf 1 exists.
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
    return 0;
  if (ecx & bit_SSE4_2) return 6;
  if (ecx & bit_SSE4_1) return 5;
  if (ecx & bit_SSSE3) return 4;
  if (ecx & bit_SSE3) return 3;
  if (edx & bit_SSE2) return 2;
  if (edx & bit_SSE) return 1;
  return 0;
}

}  // namespace

int GetSseLevel() {
  const int forced = g_override.load();
  if (forced >= 0)
    return forced;
  static const int level = ReadSseLevel();
  return level;
}

namespace testing_hooks {
void OverrideSseLevel(int level) { g_override.store(level); }
}  // namespace testing_hooks
