#include "door/random_source.h"

#include <random>

namespace dozey {

namespace {

class TimeSeededRandom : public RandomSource {
 public:
  double Next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(Engine()); }
  void Seed(double seconds_since_midnight) override {
    seed_ = static_cast<std::mt19937::result_type>(seconds_since_midnight * 1000.0);
    engine_.reset();
  }

 private:
  // The engine's state of some 5 KB is made at the first draw: a node waiting for its caller
  // before that holds none of it.
  std::mt19937& Engine() {
    if (!engine_) engine_ = std::make_unique<std::mt19937>(seed_);
    return *engine_;
  }

  std::mt19937::result_type seed_ = std::mt19937::default_seed;
  std::unique_ptr<std::mt19937> engine_;
};

}  // namespace

std::unique_ptr<RandomSource> MakeRandomSource() { return std::make_unique<TimeSeededRandom>(); }

}  // namespace dozey
