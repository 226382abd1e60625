#ifndef UIKIT_SSE_LEVEL_H_
#define UIKIT_SSE_LEVEL_H_

// What the processor offers of packed arithmetic: 0 no SSE, 1 SSE, 2 SSE2, 3 SSE3, 4 SSSE3,
// 5 SSE4.1, 6 SSE4.2. Read from CPUID once.
int GetSseLevel();

namespace testing_hooks {
// Makes GetSseLevel report |level| (-1 restores the processor's answer), so tests on 64-bit
// builds, whose processors always have SSE2, can take the plain paths.
void OverrideSseLevel(int level);
}  // namespace testing_hooks

#endif  // UIKIT_SSE_LEVEL_H_
