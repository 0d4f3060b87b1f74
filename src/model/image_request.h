#pragma once
// What a panel asks the host to fetch, and the receipt the host echoes with each stored image.
// A panel builds the list, the shell hands it on and the outbound encoder writes it as JSON.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace model {

// Every field keeps its JSON type on the way out and back: buttonId is a number (the tile's number, from 1)
// or, for the game detail's two images, the game id text.
struct ImageReceipt {
  std::string action = "loadImage";
  std::variant<std::int64_t, std::string> buttonId;
  std::string scene;                    // the requesting panel's tag
  std::optional<std::string> structId;  // only from the category screen: the category shown
  friend bool operator==(const ImageReceipt&, const ImageReceipt&) = default;
};

// One entry of an image request list.
struct ImageRequest {
  std::string request;  // the image address, with the panel's size suffix
  ImageReceipt receipt;
  friend bool operator==(const ImageRequest&, const ImageRequest&) = default;
};

// The list a panel sends whole in one message.
using ImageRequestList = std::vector<ImageRequest>;

}  // namespace model
