#pragma once
// The display tree as JSON text: for each object its kind, name, transform, opacity,
// visibility, size, and its text, image and frame where it has them; children in drawing order.
#include <string>

namespace engine {

class DisplayObject;

std::string dumpScene(const DisplayObject& root);

}  // namespace engine
