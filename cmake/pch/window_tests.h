// The window tests' common headers, parsed once for every window test program (see engine.h).
#pragma once
#include "widgets.h"
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
