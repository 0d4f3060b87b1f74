/*
 * Clamps progress to 0..1 and maps it through the chosen curve; a separate table finds a curve by
 * its exact, case-sensitive name.
 */
#include "engine/easing.h"

#include <algorithm>
#include <cmath>

namespace engine {

double ease(Easing curve, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (curve) {
    case Easing::linear:
      return t;
    case Easing::easeOutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Easing::easeInOutCirc:
      // The two halves meet at t = 0.5, where both formulas give 0.5.
      if (t < 0.5) return (1 - std::sqrt(1 - 4 * t * t)) / 2;
      return (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
    case Easing::easeOutExpo:
      // Without the special case the curve would end at 1 - 2^-10, about 0.999, short of 1.
      return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
    case Easing::easeInOutExpo:
      if (t == 0 || t == 1) return t;
      if (t < 0.5) return std::pow(2, 20 * t - 10) / 2;
      return (2 - std::pow(2, -20 * t + 10)) / 2;
    case Easing::easeOutBack: {
      constexpr double s = 1.70158;
      const double u = t - 1;
      // At t = 0, u is -1 and this gives -1 + 1 = 0; at t = 1 it gives 1.
      return u * u * ((s + 1) * u + s) + 1;
    }
  }
  return t;
}

std::optional<Easing> easingByName(std::string_view name) {
  static constexpr std::pair<std::string_view, Easing> kNames[] = {
      {"linear", Easing::linear},           {"easeOutCirc", Easing::easeOutCirc},
      {"easeInOutCirc", Easing::easeInOutCirc}, {"easeInOutExpo", Easing::easeInOutExpo},
      {"easeOutExpo", Easing::easeOutExpo}, {"easeOutBack", Easing::easeOutBack},
  };
  for (const auto& [n, e] : kNames) {
    if (n == name) return e;
  }
  return std::nullopt;
}

}  // namespace engine
