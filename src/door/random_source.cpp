#include "door/random_source.h"

#include <random>

namespace dozey {

namespace {

class TimeSeededRandom : public RandomSource {
 public:
  double Next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
  void Seed(double seconds_since_midnight) override {
    engine_.seed(static_cast<std::mt19937::result_type>(seconds_since_midnight * 1000.0));
  }

 private:
  std::mt19937 engine_;
};

}  // namespace

std::unique_ptr<RandomSource> MakeRandomSource() { return std::make_unique<TimeSeededRandom>(); }

}  // namespace dozey
