// The tests' precompiled headers: the code's and gtest.
#pragma once

#include "precompiled.h"

#include <gtest/gtest.h>
