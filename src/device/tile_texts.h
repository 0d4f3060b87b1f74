#pragma once
// The texts on the device screens' tiles, laid out to be read from the sofa. Every line of a
// caption or a status stays one line inside its tile: its size goes down as far as a floor, and
// a line that still does not fit is cut with an ellipsis, so no line wraps into its neighbour.
// The status is white on a dark plate, which reads on every tile colour (saturated red, orange,
// blue) where black or white text alone would not on all of them.
#include <string>

#include "engine/display.h"
#include "widgets/setting_layout.h"
#include "widgets/static_button.h"

namespace device {

inline constexpr double kMinTextSize = 20;     // no text on a tile is smaller
inline constexpr double kCaptionSize = 36;     // the size the tiles' captions are made with
inline constexpr double kMinCaptionSize = 24;  // captions shrink this far before they are cut
inline constexpr double kCaptionMargin = 16;   // between a caption and the tile's sides
inline constexpr double kPlatePadX = 10;       // the status plate reaches this far beside its text
inline constexpr double kPlateInset = 4;       // and stays this far inside the tile
inline constexpr engine::Color kPlateColour{0, 0, 0, 0.32f};
inline constexpr engine::Color kStatusColour{1, 1, 1, 1};

// Fits each line of the text into `width` unbroken: the size goes down from `size` one pixel at
// a time as far as minSize, then every line still too wide is cut with an ellipsis.
void fitLines(engine::Text& text, double width, double size, double minSize);

// Room for a caption line on the tile, and for a status line inside its plate.
double captionRoom(const widgets::staticButton& tile);
double statusRoom(const widgets::staticButton& tile);

// The tile's caption on one line.
void setTileCaption(widgets::staticButton& tile, std::string caption);
// Fits the captions a grid's tiles were built with.
void fitCaptions(const widgets::settingLayout& grid);

// The tile's status, white on its plate, each line fitted from the grid's status size down to
// minSize; an empty status hides the plate.
void setTileStatus(widgets::staticButton& tile, std::string status, double minSize = kMinTextSize);
// The plate behind the tile's status, if it has one.
engine::Rect* statusPlate(const widgets::staticButton& tile);

}  // namespace device
