#pragma once

#include "core/cl_string.h"

// One diagnostic line on standard output: "[hh:mm:ss] " in local time, the
// text formatted by the C rules, a line feed; then a flush.
void CLLog(cl_string format, ...);
