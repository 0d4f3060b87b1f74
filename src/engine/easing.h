#pragma once
// The easing curves of our animations (Penner's formulas). t runs from 0 to 1.
#include <string_view>
#include <optional>

namespace engine {

enum class Easing { linear, easeOutCirc, easeInOutCirc, easeInOutExpo, easeOutExpo, easeOutBack };

// The eased progress of the curve at t (0..1); easeOutBack overshoots with s = 1.70158.
double ease(Easing curve, double t);

// The curve named as in our code ("easeOutBack"), if it is one.
std::optional<Easing> easingByName(std::string_view name);

}  // namespace engine
