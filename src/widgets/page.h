#pragma once
// A page of the main screen's page flipper: a focus component that also asks for the images of
// its tiles when it becomes current, and puts a stored image on one of them.
#include <string>

#include "widgets/focus_component.h"

namespace widgets {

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
