/*
 * Hands out the given draws in order, one per call, and throws when none is left.
 */
#include <stdexcept>

#include "support/fakes.h"

ScriptedRandom::ScriptedRandom(std::vector<double> draws) : draws_(draws.begin(), draws.end()) {}

double ScriptedRandom::Next() {
  if (draws_.empty()) throw std::runtime_error("the scripted random draws are used up");
  const double r = draws_.front();
  draws_.pop_front();
  return r;
}
