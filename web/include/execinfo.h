// The browser build's <execinfo.h>: the browser's libc has no backtrace(); the stand-ins
// (which find no frames) are in platform/core/web_compat.h.
#pragma once
#include "platform/core/web_compat.h"
