// The C interface over the UI object: checks every argument, keeps C++ exceptions inside, and
// turns failures into status codes with a message for gc_last_error.
#include "embed/gamecentre.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "app/build_paths.h"
#include "embed/gamecentre_internal.h"
#include "host/remote_keys.h"
#include "host/stdio/stdio_bridge.h"

struct gc_ui {
  std::unique_ptr<embed::UiCore> core;
  std::thread::id thread;  // the UI's thread: the one that made it
  gc_message_fn message = nullptr;
  void* messageUser = nullptr;
  gc_poll_fn poll = nullptr;
  void* pollUser = nullptr;
  int busy = 0;  // inside gc_step, gc_run or gc_draw: callbacks may not re-enter them
};

namespace {

// The C phases are the engine's, in its order.
static_assert(static_cast<int>(engine::TouchPhase::began) == GC_TOUCH_BEGAN && static_cast<int>(engine::TouchPhase::moved) == GC_TOUCH_MOVED &&
              static_cast<int>(engine::TouchPhase::ended) == GC_TOUCH_ENDED &&
              static_cast<int>(engine::TouchPhase::cancelled) == GC_TOUCH_CANCELLED);

thread_local std::string lastError;

gc_status fail(gc_status status, const std::string& message) {
  lastError = message;
  return status;
}

gc_status ok() {
  lastError.clear();
  return GC_OK;
}

gc_status queueFull(const char* call) {
  return fail(GC_ERROR_STATE, std::string(call) + ": the UI's queue is full (64 MiB waiting): step the UI, then post again");
}

// Runs `body` with every exception turned into a status.
template <class F>
gc_status guarded(F&& body) {
  try {
    return body();
  } catch (const embed::Error& e) {
    return fail(static_cast<gc_status>(e.status()), e.what());
  } catch (const std::bad_alloc&) {
    return fail(GC_ERROR_INTERNAL, "out of memory");
  } catch (const std::exception& e) {
    return fail(GC_ERROR_INTERNAL, e.what());
  } catch (...) {
    return fail(GC_ERROR_INTERNAL, "unknown failure");
  }
}

// The checks of every call that works the UI: on its own thread, not from inside itself.
gc_status checkUiThread(const gc_ui* ui, const char* call) {
  if (ui == nullptr) return fail(GC_ERROR_ARGUMENT, std::string(call) + ": no UI");
  if (std::this_thread::get_id() != ui->thread) return fail(GC_ERROR_THREAD, std::string(call) + ": not on the UI's thread");
  return GC_OK;
}

gc_status checkNotBusy(const gc_ui* ui, const char* call) {
  if (ui->busy > 0) return fail(GC_ERROR_STATE, std::string(call) + ": not from inside a callback or gc_run");
  return GC_OK;
}

// Marks the UI busy for the length of a call that steps or draws it.
class Busy {
 public:
  explicit Busy(gc_ui* ui) : ui_(ui) { ++ui_->busy; }
  ~Busy() { --ui_->busy; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  gc_ui* ui_;
};

std::optional<std::filesystem::path> pathOf(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  return std::filesystem::path(text);
}

// The config read into the UI object's options, or the status and message of what is wrong.
gc_status readConfig(const gc_config* config, embed::CoreOptions& options) {
  if (config == nullptr) return fail(GC_ERROR_ARGUMENT, "gc_create: no config");
  if (config->struct_size < sizeof(gc_config)) {
    return fail(GC_ERROR_ARGUMENT, "gc_create: the config's struct_size is not sizeof(gc_config): call gc_config_init first");
  }
  if (config->language != nullptr) {
    const std::string language = config->language;
    if (language != "EN" && language != "CHN") {
      return fail(GC_ERROR_LANGUAGE, "gc_create: the language is \"" + language + "\", not \"EN\" or \"CHN\"");
    }
    options.language = language;
  }
  switch (config->target) {
    case GC_TARGET_PIXELS:
      if (config->pixels_stride != 0 && config->pixels_stride < GC_CANVAS_WIDTH * 4) {
        return fail(GC_ERROR_ARGUMENT, "gc_create: pixels_stride is less than a row of 1920 pixels");
      }
      options.target = embed::CoreOptions::Target::pixels;
      break;
    case GC_TARGET_WINDOW:
      options.target = embed::CoreOptions::Target::window;
      break;
    case GC_TARGET_SDL_WINDOW:
      if (config->sdl_window == nullptr) return fail(GC_ERROR_ARGUMENT, "gc_create: the SDL window target needs the window");
      options.target = embed::CoreOptions::Target::sdlWindow;
      break;
    default:
      return fail(GC_ERROR_ARGUMENT, "gc_create: unknown target " + std::to_string(config->target));
  }
  options.pixels = config->pixels;
  options.pixelsStride = config->pixels_stride;
  options.window = static_cast<SDL_Window*>(config->sdl_window);
  options.fullscreen = config->fullscreen != 0;
  options.documentsFolder = pathOf(config->documents_folder);
  options.stateFolder = pathOf(config->state_folder);
  options.assetsFolder = pathOf(config->assets_folder).value_or(GC_ASSETS_DIR);
  std::error_code ec;
  if (!std::filesystem::is_directory(options.assetsFolder, ec)) {
    return fail(GC_ERROR_FOLDER, "gc_create: the assets folder is not a folder: " + options.assetsFolder.string());
  }
  switch (config->renderer) {
    case GC_RENDERER_AUTO: options.renderer = engine::sdl::RendererMode::automatic; break;
    case GC_RENDERER_SOFTWARE: options.renderer = engine::sdl::RendererMode::software; break;
    case GC_RENDERER_GPU: options.renderer = engine::sdl::RendererMode::gpu; break;
    default: return fail(GC_ERROR_ARGUMENT, "gc_create: unknown renderer " + std::to_string(config->renderer));
  }
  options.fontPath = pathOf(config->font_path);
  options.devKeys = config->dev_keys != 0;
  return GC_OK;
}

}  // namespace

namespace embed {

gc_status create(const gc_config* config, const CoreOptions& base, gc_ui** out) {
  if (out == nullptr) return fail(GC_ERROR_ARGUMENT, "gc_create: nowhere to put the UI");
  *out = nullptr;
  return guarded([&] {
    CoreOptions options = base;
    if (const gc_status status = readConfig(config, options); status != GC_OK) return status;
    auto ui = std::make_unique<gc_ui>();
    ui->thread = std::this_thread::get_id();
    ui->core = std::make_unique<UiCore>(options);
    gc_ui* raw = ui.get();
    ui->core->setOutbound([raw](const std::string& text) {
      if (raw->message != nullptr) raw->message(raw->messageUser, text.c_str());
    });
    ui->core->setPoll([raw] {
      if (raw->poll != nullptr) raw->poll(raw->pollUser);
    });
    *out = ui.release();
    return ok();
  });
}

UiCore& core(gc_ui* ui) { return *ui->core; }

}  // namespace embed

extern "C" {

uint32_t gc_version(void) { return GC_VERSION; }

const char* gc_last_error(void) { return lastError.c_str(); }

void gc_config_init(gc_config* config) {
  if (config == nullptr) return;
  std::memset(config, 0, sizeof(*config));
  config->struct_size = sizeof(gc_config);
  config->language = "EN";
  config->target = GC_TARGET_PIXELS;
}

gc_status gc_create(const gc_config* config, gc_ui** out) {
  if (out != nullptr) *out = nullptr;
  // Only the desktop program draws headless into no pixels (it reads the canvas for screenshots).
  if (config != nullptr && config->target == GC_TARGET_PIXELS && config->pixels == nullptr) {
    return fail(GC_ERROR_ARGUMENT, "gc_create: the pixels target needs its pixels");
  }
  return embed::create(config, embed::CoreOptions{}, out);
}

gc_status gc_destroy(gc_ui* ui) {
  if (ui == nullptr) return ok();
  if (const gc_status status = checkUiThread(ui, "gc_destroy"); status != GC_OK) return status;
  if (const gc_status status = checkNotBusy(ui, "gc_destroy"); status != GC_OK) return status;
  return guarded([&] {
    // Nothing is called back while the UI goes; it joins its threads (image decoding, video) as
    // it goes.
    ui->message = nullptr;
    ui->poll = nullptr;
    ui->core.reset();
    delete ui;
    return ok();
  });
}

gc_status gc_post_message(gc_ui* ui, const char* action, const char* key, const char* data) {
  if (ui == nullptr) return fail(GC_ERROR_ARGUMENT, "gc_post_message: no UI");
  if (action == nullptr) return fail(GC_ERROR_ARGUMENT, "gc_post_message: no action");
  return guarded([&] {
    if (!ui->core->post({action, key != nullptr ? key : "", data != nullptr ? data : ""})) return queueFull("gc_post_message");
    return ok();
  });
}

gc_status gc_post_key(gc_ui* ui, int32_t android_key_code, int32_t down) {
  if (ui == nullptr) return fail(GC_ERROR_ARGUMENT, "gc_post_key: no UI");
  return guarded([&] {
    if (!ui->core->post(host::keyEventMessage(down != 0, android_key_code))) return queueFull("gc_post_key");
    return ok();
  });
}

gc_status gc_post_touch(gc_ui* ui, int32_t phase, double x, double y) {
  if (ui == nullptr) return fail(GC_ERROR_ARGUMENT, "gc_post_touch: no UI");
  if (phase < GC_TOUCH_BEGAN || phase > GC_TOUCH_CANCELLED) return fail(GC_ERROR_ARGUMENT, "gc_post_touch: unknown phase");
  if (!(x >= -1e6 && x <= 1e6 && y >= -1e6 && y <= 1e6)) return fail(GC_ERROR_ARGUMENT, "gc_post_touch: the point is not on any canvas");
  return guarded([&] {
    if (!ui->core->postTouch(static_cast<engine::TouchPhase>(phase), x, y)) return queueFull("gc_post_touch");
    return ok();
  });
}

gc_status gc_set_message_callback(gc_ui* ui, gc_message_fn callback, void* user_data) {
  if (const gc_status status = checkUiThread(ui, "gc_set_message_callback"); status != GC_OK) return status;
  ui->message = callback;
  ui->messageUser = user_data;
  return ok();
}

gc_status gc_set_poll_callback(gc_ui* ui, gc_poll_fn callback, void* user_data) {
  if (const gc_status status = checkUiThread(ui, "gc_set_poll_callback"); status != GC_OK) return status;
  ui->poll = callback;
  ui->pollUser = user_data;
  return ok();
}

gc_status gc_step(gc_ui* ui, int64_t ms, int32_t* drawn) {
  if (drawn != nullptr) *drawn = 0;
  if (const gc_status status = checkUiThread(ui, "gc_step"); status != GC_OK) return status;
  if (const gc_status status = checkNotBusy(ui, "gc_step"); status != GC_OK) return status;
  if (ms < 0 || ms > host::stdio::kMaxAdvanceMs) return fail(GC_ERROR_ARGUMENT, "gc_step: ms is not from 0 to 86400000");
  return guarded([&] {
    Busy busy(ui);
    ui->core->servicePlatform();
    ui->core->advance(ms);
    const bool did = ui->core->render();
    if (drawn != nullptr) *drawn = did ? 1 : 0;
    return ok();
  });
}

gc_status gc_run(gc_ui* ui) {
  if (const gc_status status = checkUiThread(ui, "gc_run"); status != GC_OK) return status;
  if (const gc_status status = checkNotBusy(ui, "gc_run"); status != GC_OK) return status;
  return guarded([&] {
    Busy busy(ui);
    ui->core->run();
    return ok();
  });
}

gc_status gc_stop(gc_ui* ui) {
  if (ui == nullptr) return fail(GC_ERROR_ARGUMENT, "gc_stop: no UI");
  ui->core->stop();
  return ok();
}

gc_status gc_draw(gc_ui* ui, int32_t* drawn) {
  if (drawn != nullptr) *drawn = 0;
  if (const gc_status status = checkUiThread(ui, "gc_draw"); status != GC_OK) return status;
  if (const gc_status status = checkNotBusy(ui, "gc_draw"); status != GC_OK) return status;
  return guarded([&] {
    Busy busy(ui);
    const bool did = ui->core->render();
    if (drawn != nullptr) *drawn = did ? 1 : 0;
    return ok();
  });
}

gc_status gc_screenshot(gc_ui* ui, const char* path) {
  if (const gc_status status = checkUiThread(ui, "gc_screenshot"); status != GC_OK) return status;
  if (const gc_status status = checkNotBusy(ui, "gc_screenshot"); status != GC_OK) return status;
  if (path == nullptr || *path == '\0') return fail(GC_ERROR_ARGUMENT, "gc_screenshot: no path");
  return guarded([&] {
    Busy busy(ui);
    std::string why;
    if (!ui->core->screenshot(path, &why)) return fail(GC_ERROR_IO, std::string("gc_screenshot: not saved: ") + path + ": " + why);
    return ok();
  });
}

int64_t gc_now(const gc_ui* ui) { return ui != nullptr && ui->core ? ui->core->scheduler().now() : -1; }

}  // extern "C"
