#pragma once
// Class objects that make instances of a class (IClassFactory, described
// with the core interfaces).
#include "platform/com/Unknown.h"
