// The texts on the device screens' tiles as a viewer on the sofa reads them: each line unbroken
// inside its tile, at least 20 px, clear of the other texts and icons, the status light on a
// dark plate. The screens are built on the system's real fonts, in both languages, with the
// texts the host sends at their longest.
#include "device/tile_texts.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "device/device_manager.h"
#include "engine/scheduler.h"
#include "engine/sdl/text.h"
#include "engine/stage.h"
#include "support/stage_fixture.h"

namespace {

using device::deviceManager;
using model::GamepadInfo;
using model::StorageInfo;

struct Box {
  double left, top, right, bottom;
  bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

std::string describe(const Box& b) {
  std::ostringstream out;
  out << "[" << b.left << ", " << b.top << " .. " << b.right << ", " << b.bottom << "]";
  return out.str();
}

// The box of a child of the tile's view, in the view's units (the tile at rest).
Box boxOf(const engine::DisplayObject& object) {
  const engine::Bounds b = object.localBounds();
  return {object.x() + b.x, object.y() + b.y, object.x() + b.x + b.width, object.y() + b.y + b.height};
}

double luminance(const engine::Color& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// What a viewer needs of one tile's texts.
testing::AssertionResult readable(const widgets::staticButton& tile) {
  const std::string name = tile.caption != nullptr ? tile.caption->text() : "(no caption)";
  const Box body{-tile.imageWidth / 2, -tile.imageHeight / 2, tile.imageWidth / 2, tile.imageHeight / 2};
  std::vector<std::pair<std::string, Box>> texts, icons;
  for (const auto& child : tile.view->children()) {
    if (!child->isVisible()) continue;
    if (child->kind() == engine::ObjectKind::image) icons.push_back({"icon", boxOf(*child)});
    if (child->kind() != engine::ObjectKind::text) continue;
    const auto& text = static_cast<const engine::Text&>(*child);
    if (text.text().empty()) continue;
    const engine::TextStyle& style = text.style();
    if (style.fontSize < 20) return testing::AssertionFailure() << name << ": '" << text.text() << "' at " << style.fontSize << " px";
    // Laid out unwrapped, the text is as high as it is drawn: none of its lines broke.
    engine::TextStyle oneLine = style;
    oneLine.wrapWidth = 0;
    const engine::Size unwrapped = text.stage().textMetrics().measure(text.text(), oneLine);
    if (text.height() > unwrapped.height) return testing::AssertionFailure() << name << ": '" << text.text() << "' wraps";
    const Box box = boxOf(text);
    if (box.left < body.left || box.right > body.right || box.top < body.top || box.bottom > body.bottom) {
      return testing::AssertionFailure() << name << ": '" << text.text() << "' " << describe(box) << " leaves the tile "
                                         << describe(body);
    }
    if (&text == tile.status) {
      const engine::Rect* plate = device::statusPlate(tile);
      if (luminance(style.color) < 0.9) return testing::AssertionFailure() << name << ": a dark status '" << text.text() << "'";
      if (plate == nullptr || !plate->isVisible() || luminance(plate->fill()) > 0.1 || plate->fill().a < 0.25f) {
        return testing::AssertionFailure() << name << ": the status '" << text.text() << "' has no dark plate";
      }
      const Box p = boxOf(*plate);
      if (p.left > box.left || p.right < box.right || p.left < body.left || p.right > body.right) {
        return testing::AssertionFailure() << name << ": the plate " << describe(p) << " does not hold '" << text.text() << "'";
      }
    }
    texts.push_back({text.text(), box});
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j) {
      if (texts[i].second.overlaps(texts[j].second)) {
        return testing::AssertionFailure() << name << ": '" << texts[i].first << "' " << describe(texts[i].second) << " touches '"
                                           << texts[j].first << "' " << describe(texts[j].second);
      }
    }
    for (const auto& [what, box] : icons) {
      if (texts[i].second.overlaps(box)) {
        return testing::AssertionFailure() << name << ": an icon " << describe(box) << " covers '" << texts[i].first << "'";
      }
    }
  }
  return testing::AssertionSuccess();
}

class TileTextsOnRealFonts : public testing::TestWithParam<const char*> {
 protected:
  engine::Scheduler scheduler;
  engine::sdl::SdlTextMetrics metrics{engine::sdl::findSystemFonts()};
  engine::Stage stage{scheduler, metrics};
  deviceManager dm{stage.root(), GetParam()};

  // Every tile of the screen and of its dialogs that is shown.
  std::vector<const widgets::SettingButton*> tiles() const {
    std::vector<const widgets::SettingButton*> all;
    for (const widgets::settingLayout* grid : {dm.basicGrid.get(), dm.advancedPanel->oneAdvancedPanel.get(),
                                               dm.gamepadPanel->oneGamepadPanel.get(), dm.storagePanel->grid.get()}) {
      for (const auto& tile : grid->buttons) {
        if (tile->view->isVisible()) all.push_back(tile.get());
      }
    }
    return all;
  }
  void expectReadable(const char* when) {
    for (const widgets::SettingButton* tile : tiles()) EXPECT_TRUE(readable(*tile)) << when;
  }
};

TEST_P(TileTextsOnRealFonts, EveryTileReadsAtRestWhateverTheHostSends) {
  ASSERT_TRUE(metrics.hasFonts());
  dm.setStorageInfo({{"local", "Local", "1", "可用 72.6 GB，共 252.0 GB"}, {"card", "SD Card", "0", "31.9 GB free of 32.0 GB"}});
  dm.setSearchGamepadResult({{"Kestrel Pad", 1, "", 20}, {"Tidewater Duo", 2, "", 22}, {"Lumen Mini", 3, "", 24}, {"Pad", 4, "", 21}});
  expectReadable("at start");

  model::DeviceStatus off;
  off.autoSetting = off.takeoverMode = off.gamepadAssistant = off.supportMouse = false;
  off.wifiConnect = off.usbConnect = off.bluetoothConnect = false;
  off.versionName = "Latest: 4.0.3.0";
  off.storagePath = "SD Card";
  dm.setStatus(off);
  expectReadable("everything off");

  // The longest texts the host may send: 32 characters, wide ones too.
  model::DeviceStatus on;
  on.versionName = std::string(32, 'W');
  on.storagePath = "存储存储存储存储存储存储存储存储存储存储存储存储存储存储存储存储";
  on.aboutUs = std::string(40, 'M');
  dm.setStatus(on);
  dm.setGamePadInfo({{std::string(40, 'W'), 1, "", {}}, {"手柄手柄手柄手柄手柄手柄手柄手柄手柄手柄", 2, "", {}}, {"Pad", 3, "", {}}});
  const std::string wide = "可用 872.6 GB，共 1000.0 GB 的存储空间里的所有可用空间";
  dm.setStorageInfo({{"local", std::string(24, 'W'), "1", wide}, {"card", "存储存储存储存储存储存储存储存储", "0", std::string(24, 'W')}});
  dm.setSearchGamepadResult({{std::string(48, 'W'), 1, "", 22}, {"手柄手柄手柄手柄手柄手柄手柄手柄手柄手柄", 2, "", 24}});
  expectReadable("the longest texts");
  for (const engine::Text* line : dm.gamepadNames) {
    EXPECT_GE(line->style().fontSize, 20);
    EXPECT_LE(line->width(), device::statusRoom(dm.tile(deviceManager::search)));
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TileTextsOnRealFonts, testing::Values("EN", "CHN"));

// The named faults of the screen: the two captions that wrapped into their status, and the
// Chinese free space that wrapped onto a second line.
TEST(TileTextsOnRealFontsEnglish, LongCaptionsAndTheFreeSpaceKeepToOneLine) {
  engine::Scheduler scheduler;
  engine::sdl::SdlTextMetrics metrics{engine::sdl::findSystemFonts()};
  engine::Stage stage{scheduler, metrics};
  deviceManager dm{stage.root(), "EN"};
  for (auto which : {deviceManager::assistantTile, deviceManager::storage}) {
    const engine::Text& caption = *dm.tile(which).caption;
    EXPECT_EQ(caption.text().find("\xE2\x80\xA6"), std::string::npos) << caption.text();  // not cut
    EXPECT_LT(caption.style().fontSize, device::kCaptionSize) << caption.text();
    EXPECT_GE(caption.style().fontSize, device::kMinCaptionSize) << caption.text();
  }
  dm.setStorageInfo({{"local", "本地", "1", "可用 72.6 GB，共 252.0 GB"}});
  const engine::Text& freeSpace = *dm.storagePanel->grid->button(0)->status;
  EXPECT_EQ(freeSpace.text(), "可用 72.6 GB，共 252.0 GB");
  EXPECT_GE(freeSpace.style().fontSize, 20);
  EXPECT_LE(freeSpace.width(), device::statusRoom(*dm.storagePanel->grid->button(0)));
}

// --- fitLines, on the stage's approximate metrics (a character is half the size wide) ------------

class FitLinesTest : public testing_support::StageTest {
 protected:
  engine::Text& text(std::string s) { return *root().add<engine::Text>(std::move(s), engine::TextStyle{.fontSize = 36}); }
};

TEST_F(FitLinesTest, TheSizeGoesDownToTheLargestThatFitsThenLinesAreCut) {
  struct Row {
    const char* text;
    double width;
    double size;  // expected
    const char* shown;
  };
  const Row rows[] = {
      {"abcdefghij", 180, 36, "abcdefghij"},                       // fits as it is
      {"abcdefghij", 150, 30, "abcdefghij"},                       // 10 characters at 30 px
      {"abcdefghij\nabc", 150, 30, "abcdefghij\nabc"},             // the widest line counts
      {"abcdefghij", 100, 20, "abcdefghij"},                       // just fits at the floor
      {"abcdefghij", 90, 20, "abcdefgh\xE2\x80\xA6"},             // at the floor: 8 and an ellipsis
      {"abcdefghij\nabcd", 60, 20, "abcde\xE2\x80\xA6\nabcd"},     // only the line too wide is cut
      {"\xE6\x89\x8B\xE6\x9F\x84\xE6\x89\x8B\xE6\x9F\x84", 35, 20, "\xE6\x89\x8B\xE6\x9F\x84\xE2\x80\xA6"},  // whole characters
      {"", 10, 36, ""},
  };
  for (const Row& row : rows) {
    engine::Text& t = text(row.text);
    device::fitLines(t, row.width, 36, 20);
    EXPECT_EQ(t.style().fontSize, row.size) << row.text;
    EXPECT_EQ(t.text(), row.shown) << row.text;
  }
}

}  // namespace
