// A fresh folder for one base-library test, removed with its files afterwards.
#ifndef TESTS_BASE_CORE_TEMP_DIR_H_
#define TESTS_BASE_CORE_TEMP_DIR_H_

#include "common/scoped_temp_dir.h"

namespace velt_test {

class CoreTempDir : public test_util::ScopedTempDir {
 public:
  CoreTempDir() : ScopedTempDir(L"velt_core_") {}
};

}  // namespace velt_test

#endif  // TESTS_BASE_CORE_TEMP_DIR_H_
