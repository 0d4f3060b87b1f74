#pragma once
// An image loader that answers when the test says: for widgets that wait for their images.
#include <string>
#include <utility>
#include <vector>

#include "engine/image_loader.h"

namespace testing_support {

class FakeImageLoader : public engine::ImageLoader {
 public:
  void request(const engine::ImageSource& source, const engine::ImageShape& shape, Done done) override {
    shapes.push_back(shape);
    waiting.push_back({source, std::move(done)});
  }
  // Answers every request for the file, in the order they came.
  void answer(const std::string& file, bool drawable) {
    auto requests = std::move(waiting);
    waiting.clear();
    for (auto& [source, done] : requests) {
      if (source.file == file) {
        done(drawable);
      } else {
        waiting.emplace_back(std::move(source), std::move(done));
      }
    }
  }
  std::vector<std::pair<engine::ImageSource, Done>> waiting;
  std::vector<engine::ImageShape> shapes;  // of every request, in order
};

}  // namespace testing_support
