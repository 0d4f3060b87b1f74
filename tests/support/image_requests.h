#pragma once
// The typed image request list of a "javaLoadImage" event; a value of any other kind fails the
// test and reads as an empty list.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/display.h"
#include "model/image_request.h"

namespace testing_support {

inline const model::ImageRequestList& imageRequestsOf(const engine::ComponentEvent& event) {
  static const model::ImageRequestList kNone;
  const auto* list = event.value.as<model::ImageRequestList>();
  if (list == nullptr) {
    ADD_FAILURE() << "\"" << event.evtType << "\" carries no image request list";
    return kNone;
  }
  return *list;
}

// A receipt as a panel writes it.
inline model::ImageReceipt receipt(std::int64_t buttonId, std::string scene, std::optional<std::string> structId = {}) {
  return {"loadImage", buttonId, std::move(scene), std::move(structId)};
}

}  // namespace testing_support
