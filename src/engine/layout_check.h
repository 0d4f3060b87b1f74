#pragma once
// A check of what a TV viewer sees, over the display tree as it stands: texts inside the boxes
// that hold them, nothing covering a text, the focused object whole, nothing to read under the
// areas reserved above everything (the footer's hints) or off the screen, and no text too small
// to read at three metres. It reads the same tree the scene dump reports, so what it finds names
// each object by its path there.
//
// Only what a viewer can see is checked: visible objects with some opacity, inside their
// clipping windows and the screen, above the last object that covers the whole screen (a
// backdrop or a modal shade: what lies beneath it is not being read), and not mirrored (the
// reflections under a grid are decoration). Video views are drawn above the tree, as they are on
// the screen.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "engine/geometry.h"

namespace engine {

class Stage;

enum class LayoutRule {
  textOutsideBox,  // a text runs out of the box that holds it, or is cut by its clipping window
  textCovered,     // a text is overlapped by another text, or covered by a badge, icon or picture
  focusCut,        // the focused object (with its zoom and glow) is cut, off the screen or covered
  underReserved,   // something to read or choose lies under a reserved area (the footer's hints)
  outsideScreen,   // something to read lies partly outside the screen
  smallText,       // a text is drawn smaller than the least readable size
};

// The rule's name as findings print it.
std::string_view layoutRuleName(LayoutRule rule);

// One fault: which rule, the object's path (names from the root, "kind#index" for an unnamed
// object) and what was measured.
struct LayoutFinding {
  LayoutRule rule;
  std::string path;
  std::string detail;
};

// An exception the screens make on purpose: findings of this rule whose path contains `path`
// are not reported. Each says why.
struct LayoutAllowance {
  LayoutRule rule;
  std::string path;
  std::string reason;
};

struct LayoutCheckOptions {
  // Objects drawn above the content whose areas nothing readable may lie under (the footer's
  // hints); they and what they hold are not checked themselves.
  std::vector<const DisplayObject*> reserved;
  // Shading drawn above the content that it may pass under (the footer's bar, which fades in
  // towards the hints): it covers nothing.
  std::vector<const DisplayObject*> backdrops;
  // Groups that mark the focused object while it has the focus (its glow, its highlight): their
  // parent is the focused object, which must be whole.
  std::vector<std::string> focusMarks{"posterGlow"};
  // The least font size, in canvas pixels as drawn (scales applied), that a text may have.
  double minTextSize = 20;
  std::vector<LayoutAllowance> allowed;
  // The opaque area of a mask image, as the drawing backend finds it: masks clip what they hold
  // as clipping windows do. Without it masks are taken to let everything through.
  std::function<std::optional<MaskArea>(const ImageSource&)> maskArea;
};

// Every fault on the stage as it stands now, in drawing order.
std::vector<LayoutFinding> checkLayout(const Stage& stage, const LayoutCheckOptions& options);

// The findings as lines of text, one a finding ("rule path: detail").
std::string describe(const std::vector<LayoutFinding>& findings);

}  // namespace engine
