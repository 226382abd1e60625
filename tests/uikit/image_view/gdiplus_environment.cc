// GDI+ started once for the whole scaling test program, as the client starts it.
#include <gtest/gtest.h>

#include "app/picture_test_util.h"

namespace {

const auto* const g_gdiplus_environment =
    ::testing::AddGlobalTestEnvironment(new app_test::GdiplusEnvironment);

}  // namespace
