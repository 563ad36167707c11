#pragma once

// Both clip players of a model, for code that wants either.
#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
