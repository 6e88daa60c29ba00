#include "door/random_source.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The draws a player meets are those of the engine seeded with the time of day in
// milliseconds, whenever the source makes its engine; before any seed, the engine's own.
TEST(RandomSource, DrawsAreThoseOfTheTimeSeededEngine) {
  const auto source = dozey::MakeRandomSource();
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::mt19937 unseeded;
  EXPECT_EQ(source->Next(), uniform(unseeded));
  for (const double seconds : {0.0, 45296.789, 86399.999}) {
    source->Seed(seconds);
    std::mt19937 expected(static_cast<std::mt19937::result_type>(seconds * 1000.0));
    for (int draw = 0; draw < 3; ++draw) EXPECT_EQ(source->Next(), uniform(expected)) << seconds;
  }
}

}  // namespace
