#include "ui/types.h"

namespace pravik::ui {
namespace {

// MulDiv's rounding, for positive and negative values alike.
int MulDivRound(int value, int numerator, int denominator) {
  long long p = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(p >= 0 ? (p + half) / denominator : -((-p + half) / denominator));
}

}  // namespace

int Font::Size() const { return -MulDivRound(Height, 72, 96); }
void Font::SetSize(int points) { Height = -MulDivRound(points, 96, 72); }

}  // namespace pravik::ui
