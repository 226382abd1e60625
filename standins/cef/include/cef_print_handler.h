/*
 * Empty reference-counted interface with no methods of its own.
 */
#pragma once

#include "include/cef_base.h"

class CefPrintHandler : public virtual CefBaseRefCounted {};
