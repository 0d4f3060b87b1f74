#pragma once
// Whether an image file becomes something the screen can show, known before it is drawn. The
// drawing backend provides the real one: it decodes the file (off the UI thread where it can)
// and answers on the UI thread between steps. Widgets use it to keep a stand-in (a tile's
// placeholder) until the image is really there, and to keep it for good when it never will be.
#include <functional>

#include "engine/display.h"

namespace engine {

class ImageLoader {
 public:
  // true once the image can be drawn; false when it never will be (missing, refused, corrupt,
  // too large).
  using Done = std::function<void(bool drawable)>;

  virtual ~ImageLoader() = default;
  // Starts loading the image, prepared in the shape it will be drawn in (Image::shape()). done
  // runs on the UI thread, at once when the answer is known already; the caller makes sure that
  // it is harmless after the caller is gone. Asking again for a file that failed looks at it anew
  // when it has changed since.
  virtual void request(const ImageSource& source, const ImageShape& shape, Done done) = 0;
};

}  // namespace engine
