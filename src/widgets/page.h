#pragma once
// A page of the main screen's page flipper: a focus component that also asks for the images of
// its tiles when it becomes current, and puts a stored image on one of them.
#include <string>

#include "widgets/focus_component.h"

namespace widgets {

// The channel pages report on towards their container; the container listens on each page's
// `channel`, so it needs to know no page's channel name.
inline constexpr engine::EventName kPageChannel{"cellLayout"};

// Event types that pages pass to the shell through the page flipper.
namespace events {
inline constexpr engine::EventName searchGame{"searchGame"};    // a record with `key` and `page`: a page of search results
inline constexpr engine::EventName requestInfo{"requestInfo"};  // "installedGames": the list of installed games
inline constexpr engine::EventName startGame{"startGame"};      // a game id: start the game
}  // namespace events

class Page : public FocusComponent {
 public:
  // Asks for the images its tiles still need (reported as "javaLoadImage").
  virtual void loadImages() {}
  // Puts the image stored at `path` (a documents-folder file name) on tile `buttonId`.
  virtual void updateButtonImage(int buttonId, const std::string& path) {
    (void)buttonId;
    (void)path;
  }
};

}  // namespace widgets
