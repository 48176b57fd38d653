// The engine tests' common headers, parsed once for every test program (see engine.h).
#pragma once
#include "engine.h"
#include <gtest/gtest.h>
