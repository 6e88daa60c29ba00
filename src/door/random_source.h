#pragma once

#include <memory>

namespace dozey {

// Uniform draws r in [0, 1).
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double Next() = 0;
  virtual void Seed(double seconds_since_midnight) = 0;

  int Draw(int n) { return static_cast<int>(Next() * n) + 1; }  // 1 to n
};

std::unique_ptr<RandomSource> MakeRandomSource();

}  // namespace dozey
