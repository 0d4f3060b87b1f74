// The main screen's posters from request to pixels: the shell drawn by the real backend
// (headless), a recording host in the host's place that answers every image request with a
// poster of a colour of its own, and the canvas read back at every tile.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grids/paged_grid_panel.h"
#include "pages/cell_layout.h"
#include "render/backend_fixture.h"
#include "shell/shell.h"
#include "support/recording_host.h"
#include "widgets/page_flipper.h"

namespace {

namespace fs = std::filesystem;
using C = protocol::JLCommunication;
using render_testing::near;
using render_testing::Rgb;

// Twenty tiles: four 4 x 2 across the top, sixteen 1 x 2 below.
std::string layout() {
  nlohmann::json list = nlohmann::json::array();
  int id = 100;
  auto cell = [&](int l, int t, int r, int b) {
    list.push_back({{"struct_position", std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b)},
                    {"struct_name", "Game " + std::to_string(id)},
                    {"app_id", std::to_string(id)},
                    {"struct_onclick", "game_detail"},
                    {"struct_display", "http://img.example/tall" + std::to_string(id) + ".jpg"},
                    {"struct_background", "http://img.example/wide" + std::to_string(id) + ".jpg"}});
    ++id;
  };
  for (int c = 1; c <= 13; c += 4) cell(c, 1, c + 3, 2);
  for (int c = 1; c <= 16; ++c) cell(c, 3, c, 4);
  return list.dump();
}

// One server page of the top list: 32 games from id 500.
std::string topList() {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < 32; ++i) {
    const std::string id = std::to_string(500 + i);
    list.push_back({{"app_id", id},
                    {"struct_name", "Top " + id},
                    {"struct_background", "http://img.example/top" + id + ".jpg"},
                    {"struct_download_cnt", std::to_string(9000 - i)},
                    {"struct_onclick", "game_detail"}});
  }
  return list.dump();
}

// A colour of its own for every tile of a scene.
Rgb colourOf(int tile, bool topList) { return {(tile * 37) % 200 + 40, topList ? 220 : 30, (tile * 91) % 200 + 40}; }

class PosterScenarioTest : public ::testing::Test {
 protected:
  testing_support::ScratchFolder scratch;
  fs::path documentsPath = scratch.path() / "documents";
  std::optional<engine::sdl::DocumentsFolder> documents = engine::sdl::DocumentsFolder::open(documentsPath);
  render_testing::Backend b{1280, 720, {}, documents};
  testing_support::RecordingHost host;
  std::unique_ptr<shell::Shell> app;

  void SetUp() override {
    ASSERT_TRUE(documents.has_value());
    b.images.startBackgroundDecoding();  // as the program decodes posters
    b.stage.setImageLoader(&b.images);
    app = std::make_unique<shell::Shell>(b.stage, host);
    fromHost(C::J_ACTION_APP_STATUS, C::J_STATUS_PRODUCT_LANGUAGE, "EN");
    fromHost(C::J_ACTION_APP_STATUS, C::J_STATUS_LOGIN_PROGRESS, R"({"progress":110})");
    host.take();
  }
  void TearDown() override {
    app.reset();
    b.stage.setImageLoader(nullptr);
  }

  void fromHost(std::string_view action, std::string_view key, std::string data) {
    app->javaEventHandler({std::string(action), std::string(key), std::move(data)});
  }
  void press(int keyCode) {
    for (int action : {0, 1}) {
      fromHost(C::J_ACTION_EVENT_GAMEPAD, C::GAMEPAD_KEY_EVENT_KEY,
               R"({"key_action":)" + std::to_string(action) + R"(,"key_code":)" + std::to_string(keyCode) + "}");
    }
  }
  // Frames of 33 ms as the program runs them: the clock, then the posters decoded meanwhile.
  void run(engine::Millis ms) {
    for (engine::Millis t = 0; t < ms; t += 33) {
      b.scheduler.advance(33);
      b.images.pump();
    }
    b.images.finishPending();
    b.renderer.drawCanvas(b.stage);
  }

  // The entries of the image requests sent since the last call, for one scene.
  std::vector<nlohmann::json> requestsFor(const std::string& scene) {
    const std::string prefix = "{'action':'" + std::string(C::L_REQUEST_IMAGE) + "','key':loadImage,'data':";
    std::vector<nlohmann::json> out;
    for (const std::string& text : host.take()) {
      if (!text.starts_with(prefix)) continue;
      for (const auto& entry : nlohmann::json::parse(text.substr(prefix.size(), text.size() - prefix.size() - 1))) {
        if (entry["receipt"]["scene"] == scene) out.push_back(entry);
      }
    }
    return out;
  }
  // Stores the poster of a tile (or a broken file) and sends the host's reply with its receipt.
  void answer(const nlohmann::json& entry, const std::string& file, std::optional<Rgb> colour) {
    if (colour) {
      ASSERT_TRUE(engine::sdl::writePng(documentsPath / file, 16, 16,
                                        render_testing::solidRgba(16, 16, {uint32_t(colour->r << 16 | colour->g << 8 | colour->b)})));
    } else {
      std::ofstream(documentsPath / file) << "not a picture";
    }
    std::string key = entry["receipt"].dump();
    for (char& c : key) {
      if (c == '"') c = '\'';
      if (c == ':') c = '=';
    }
    fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_IMAGE_DATA, "{'state'='ok','key'=" + key + ",'path'='" + file + "'}");
  }
  // The canvas pixel at the centre of a tile's poster.
  static uint32_t centreOf(const engine::sdl::Pixels& canvas, const widgets::cellButton& tile) {
    const engine::Point centre = tile.view->worldTransform().apply({0, 0});
    return canvas.at(static_cast<int>(centre.x), static_cast<int>(centre.y));
  }
};

}  // namespace

TEST_F(PosterScenarioTest, PostersAreAskedForAndPaintedOnTilesOneToN) {
  // Page 3: the recommended layout asks for all its posters at once, tile i for record i.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_HOT, layout());
  const auto requests = requestsFor("recommendedGames");
  auto* page = static_cast<pages::cellLayout*>(app->page(3));
  ASSERT_EQ(page->buttons.size(), 20u);
  ASSERT_EQ(requests.size(), 20u);
  for (int i = 1; i <= 20; ++i) {
    const auto& entry = requests[static_cast<size_t>(i - 1)];
    EXPECT_EQ(entry["receipt"]["buttonId"], i);
    EXPECT_EQ(entry["receipt"]["action"], "loadImage");
    const std::string id = std::to_string(99 + i);
    const std::string address = i <= 4 ? "http://img.example/wide" + id + ".jpg?imageView2/2/h/256"
                                       : "http://img.example/tall" + id + ".jpg?imageView2/2/h/256";
    EXPECT_EQ(entry["request"], address) << i;
    EXPECT_EQ(page->tileNumber(i)->appId, id);
  }
  // The host answers out of order; tiles 3 and 7 get files that never decode.
  for (int i = 20; i >= 1; --i) {
    const bool broken = i == 3 || i == 7;
    answer(requests[static_cast<size_t>(i - 1)], "rec" + std::to_string(i) + ".png",
           broken ? std::nullopt : std::optional<Rgb>(colourOf(i, false)));
  }
  run(100);
  const auto canvas = b.renderer.readCanvas();
  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE("tile " + std::to_string(i));
    const widgets::cellButton& tile = *page->tileNumber(i);
    if (i == 3 || i == 7) {
      EXPECT_TRUE(tile.placeHolder->isVisible());
      EXPECT_FALSE(near(centreOf(canvas, tile), colourOf(i, false), 40));
    } else {
      EXPECT_FALSE(tile.placeHolder->isVisible());
      EXPECT_TRUE(near(centreOf(canvas, tile), colourOf(i, false)));
    }
  }

  // Page 6, the top list: its 24 tiles ask in tile order and paint what their receipts name.
  fromHost(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_ALL_PEOPLE, topList());
  const auto top = requestsFor("topGameList");
  ASSERT_EQ(top.size(), 24u);
  for (int i = 1; i <= 24; ++i) {
    EXPECT_EQ(top[static_cast<size_t>(i - 1)]["receipt"]["buttonId"], i);
    EXPECT_EQ(top[static_cast<size_t>(i - 1)]["request"], "http://img.example/top" + std::to_string(499 + i) + ".jpg?imageView2/2/h/256");
    answer(top[static_cast<size_t>(i - 1)], "top" + std::to_string(i) + ".png", colourOf(i, true));
  }
  for (int key : {21, 21, 21, 20}) press(key);  // left to tab 6 through tabs 2 and 1, down into the list
  run(1500);
  auto* list = static_cast<grids::PagedGridPanel*>(app->page(6));
  ASSERT_EQ(app->flipper()->focusedPageId, 6);
  const auto shown = b.renderer.readCanvas();
  for (int i = 1; i <= 24; ++i) {
    SCOPED_TRACE("top tile " + std::to_string(i));
    const grids::PanelTile& tile = *list->tile(i);
    EXPECT_EQ(tile.appId, std::to_string(499 + i));
    ASSERT_NE(tile.posterImage, nullptr);
    EXPECT_EQ(tile.posterImage->source().file, "top" + std::to_string(i) + ".png");
    EXPECT_FALSE(tile.placeHolder->isVisible());
    if (i <= 8) {
      EXPECT_TRUE(near(centreOf(shown, tile), colourOf(i, true)));  // the first display page is in view
    }
  }
}
