// Module alg3 in one include: the deciphering core - lattice points, oracles, threshold
// functions, the deciphering framework with its report, the third algorithm
// and the teaching-set game.
#pragma once

#include "core/Alg3.h"
#include "core/DecipheringAlg.h"
#include "core/Game.h"
#include "core/Oracle.h"
#include "core/Point.h"
#include "core/ThresholdFunction.h"
