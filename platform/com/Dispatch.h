#pragma once
// Late-bound calls (IDispatch is described with the core interfaces).
#include "platform/com/DispatchTypes.h"
#include "platform/com/Unknown.h"
