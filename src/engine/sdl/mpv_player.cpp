#include "engine/sdl/mpv_player.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/thread_name.h"

namespace engine::sdl {

namespace {

// The pictures in use at once: the one being rendered, the one waiting for the UI, the view's
// and the one in the streaming texture. A picture that is still held when all are busy is
// replaced by a new one rather than written over.
constexpr size_t kFramePool = 4;
constexpr uint64_t kPauseObserver = 1, kEofObserver = 2;

// Options set before libmpv starts. The safety options must hold: a value refused means the
// player does not start. An option this libmpv does not know is a feature it does not have.
struct Option {
  const char* name;
  const char* value;
  bool required;
};
constexpr Option kOptions[] = {
    {"config", "no", true},                  // no configuration files
    {"load-scripts", "no", true},            // no user scripts
    {"ytdl", "no", true},                    // no web-video helper program
    {"osc", "no", true},                     // no on-screen controller
    {"input-default-bindings", "no", true},  // keys are the UI's, not the player's
    {"input-vo-keyboard", "no", true},
    {"input-terminal", "no", true},
    {"terminal", "no", true},
    {"vo", "libmpv", true},                  // pictures only through the render API
    {"access-references", "no", true},       // a video does not lead to other addresses
    {"load-unsafe-playlists", "no", true},
    {"ordered-chapters", "no", true},        // nor to other files on the disk
    {"sub-auto", "no", true},
    {"audio-file-auto", "no", true},
    {"cover-art-auto", "no", false},
    {"resume-playback", "no", true},         // nothing remembered between runs
    {"save-position-on-quit", "no", true},
    {"load-stats-overlay", "no", false},     // the player's own built-in scripts
    {"load-osd-console", "no", false},
    {"load-auto-profiles", "no", false},
    {"idle", "yes", true},                   // the one player stays between videos
    {"keep-open", "yes", true},              // an ended video stays on its last picture
    {"force-window", "no", true},
    {"hwdec", "no", true},                   // the software renderer needs pictures in memory
    {"sid", "no", true},                     // previews have no subtitles
    {"osd-level", "0", true},
    {"network-timeout", "10", true},         // a server that never answers is an error in time
    {"demuxer-max-bytes", "4MiB", true},     // previews are short: a small cache
    {"demuxer-max-back-bytes", "512KiB", true},
    // Previews are small (640 x 360): two decoding threads keep up on a box's slowest core, where
    // one per core (the default) holds frames and buffers in each of them.
    {"vd-lavc-threads", "2", false},
};

VideoEvent errorEvent(int mpvError) {
  switch (mpvError) {
    case MPV_ERROR_LOADING_FAILED:
      return {VideoPhase::error, VideoError::loadingFailed, "The video could not be loaded."};
    case MPV_ERROR_UNKNOWN_FORMAT:
    case MPV_ERROR_UNSUPPORTED:
      return {VideoPhase::error, VideoError::unsupported, "The video's format is not supported."};
    case MPV_ERROR_NOTHING_TO_PLAY:
      return {VideoPhase::error, VideoError::unsupported, "The video holds nothing to play."};
    default:
      return {VideoPhase::error, VideoError::playbackFailed,
              std::string("The video cannot be played (") + mpv_error_string(mpvError) + ")."};
  }
}

uint64_t packSize(int width, int height) { return (static_cast<uint64_t>(width) << 32) | static_cast<uint32_t>(height); }

}  // namespace

// libmpv and the two threads that work it. Members under `mutex` are shared with the UI thread;
// the control thread alone touches the playback state below it.
struct MpvPlayer::Core {
  struct Command {
    enum class Kind { load, pause, stop, quit } kind;
    uint64_t generation = 0;
    std::string address;
    bool flag = false;  // loop for a load, paused for a pause
  };
  struct Posted {
    uint64_t generation;
    VideoEvent event;
  };

  explicit Core(bool withAudio) : audio(withAudio) {
    control = std::thread([this] {
      nameThisThread("video-control");
      runControl();
    });
  }
  ~Core() {
    send({Command::Kind::quit});
    control.join();
  }

  // UI thread.
  void send(Command command) {
    {
      std::lock_guard lock(mutex);
      commands.push_back(std::move(command));
    }
    controlWake.notify_one();
    if (mpvRunning.load(std::memory_order_acquire)) mpv_wakeup(mpv);
  }
  void setFrameSize(int width, int height) {
    frameSize.store(packSize(width, height));
    requestRender();
  }

  // Any thread.
  void post(uint64_t load, VideoEvent event) {
    std::lock_guard lock(mutex);
    events.push_back({load, std::move(event)});
    posted.store(true, std::memory_order_release);
  }
  void requestRender() {
    {
      std::lock_guard lock(mutex);
      renderRequested = true;
    }
    renderWake.notify_one();
  }

  // Control thread.
  void runControl();
  bool start();
  // Plays until told to quit (true) or until libmpv shuts down by itself (false).
  bool play();
  // Without libmpv: every load is an error at once, until told to quit.
  void answerWithoutPlayer();
  void stopRunning();
  void execute(const Command& command);
  void loadFile(const Command& command);
  void handle(const mpv_event& event);
  void fileEnded(const mpv_event_end_file& end);

  // Render thread.
  void runRender();
  void renderFrame(int width, int height);

  const bool audio;
  std::mutex mutex;
  std::condition_variable controlWake, renderWake;
  std::deque<Command> commands;
  std::vector<Posted> events;
  std::shared_ptr<VideoFrame> latest;  // the newest picture not yet taken by the UI
  uint64_t latestGeneration = 0;
  bool renderRequested = false, renderQuit = false;
  std::atomic<bool> posted{false};    // something waits for pump()
  std::atomic<uint64_t> frameSize{0};  // width << 32 | height
  std::atomic<uint64_t> showing{0};    // the generation whose file is playing, 0 for none

  mpv_handle* mpv = nullptr;
  mpv_render_context* render = nullptr;
  std::atomic<bool> mpvRunning{false};
  std::thread control, renderer;

  // The playback, on the control thread: the load whose file plays and how far it got.
  uint64_t generation = 0;
  int64_t entry = -1;  // its playlist entry in libmpv
  bool started = false, loaded = false, ready = false, ended = false, paused = true;

  // The render thread's own.
  std::vector<std::shared_ptr<VideoFrame>> pool;
  uint64_t renderedSize = 0;
};

void MpvPlayer::Core::runControl() {
  const bool running = start();
  if (running) {
    if (play()) {
      stopRunning();
      return;
    }
    log::error("video player: libmpv shut down by itself");
    if (entry >= 0) post(generation, {VideoPhase::error, VideoError::noPlayer, "The video player stopped."});
    mpvRunning.store(false, std::memory_order_release);
  }
  answerWithoutPlayer();
  if (running) stopRunning();
}

bool MpvPlayer::Core::play() {
  for (;;) {
    std::deque<Command> todo;
    {
      std::lock_guard lock(mutex);
      todo.swap(commands);
    }
    for (const Command& command : todo) {
      if (command.kind == Command::Kind::quit) return true;
      execute(command);
    }
    // Returns at the next event, or at once when send() woke it up.
    const mpv_event* event = mpv_wait_event(mpv, -1);
    if (event->event_id == MPV_EVENT_SHUTDOWN) return false;
    if (event->event_id != MPV_EVENT_NONE) handle(*event);
  }
}

void MpvPlayer::Core::answerWithoutPlayer() {
  std::unique_lock lock(mutex);
  for (;;) {
    controlWake.wait(lock, [this] { return !commands.empty(); });
    while (!commands.empty()) {
      Command command = std::move(commands.front());
      commands.pop_front();
      if (command.kind == Command::Kind::quit) return;
      if (command.kind == Command::Kind::load) {
        events.push_back({command.generation, {VideoPhase::error, VideoError::noPlayer, "The video player could not start."}});
        posted.store(true, std::memory_order_release);
      }
    }
  }
}

bool MpvPlayer::Core::start() {
  mpv = mpv_create();
  if (mpv == nullptr) {
    log::error("video player: libmpv cannot be created");
    return false;
  }
  auto stopWith = [this](const std::string& why) {
    log::error("video player: ", why);
    mpv_terminate_destroy(mpv);
    mpv = nullptr;
    return false;
  };
  for (const Option& option : kOptions) {
    const int result = mpv_set_option_string(mpv, option.name, option.value);
    if (result >= 0 || (result == MPV_ERROR_OPTION_NOT_FOUND && !option.required)) continue;
    if (result == MPV_ERROR_OPTION_NOT_FOUND) {
      log::debug("video player: libmpv has no option ", option.name);
      continue;
    }
    return stopWith(std::string("option ") + option.name + " refused: " + mpv_error_string(result));
  }
  if (!audio) {
    mpv_set_option_string(mpv, "aid", "no");
    mpv_set_option_string(mpv, "ao", "null");
  }
  if (const int result = mpv_initialize(mpv); result < 0) return stopWith(std::string("libmpv does not start: ") + mpv_error_string(result));
  mpv_request_log_messages(mpv, "warn");
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (const int result = mpv_render_context_create(&render, mpv, params); result < 0) {
    render = nullptr;
    return stopWith(std::string("no software renderer: ") + mpv_error_string(result));
  }
  mpv_observe_property(mpv, kPauseObserver, "pause", MPV_FORMAT_FLAG);
  mpv_observe_property(mpv, kEofObserver, "eof-reached", MPV_FORMAT_FLAG);
  // The callback may come from any of libmpv's threads: it only wakes the render thread. It is
  // set before that thread runs, since no two render calls may overlap.
  mpv_render_context_set_update_callback(render, [](void* core) { static_cast<Core*>(core)->requestRender(); }, this);
  renderer = std::thread([this] {
    nameThisThread("video-render");
    runRender();
  });
  mpvRunning.store(true, std::memory_order_release);
  return true;
}

void MpvPlayer::Core::stopRunning() {
  mpvRunning.store(false, std::memory_order_release);
  {
    std::lock_guard lock(mutex);
    renderQuit = true;
  }
  renderWake.notify_one();
  renderer.join();
  mpv_render_context_set_update_callback(render, nullptr, nullptr);
  // The render context goes before the core that it renders for.
  mpv_render_context_free(render);
  render = nullptr;
  mpv_terminate_destroy(mpv);
  mpv = nullptr;
}

void MpvPlayer::Core::execute(const Command& command) {
  switch (command.kind) {
    case Command::Kind::load:
      loadFile(command);
      break;
    case Command::Kind::pause:
      if (command.generation == generation && entry >= 0) {
        int flag = command.flag ? 1 : 0;
        mpv_set_property(mpv, "pause", MPV_FORMAT_FLAG, &flag);
      }
      break;
    case Command::Kind::stop:
      if (command.generation == generation) {
        const char* stop[] = {"stop", nullptr};
        mpv_command(mpv, stop);
        generation = 0;
        entry = -1;
        showing.store(0);
      }
      break;
    case Command::Kind::quit:
      break;
  }
}

// loadfile with named arguments: the address is one value of its own, never parsed as part of
// a command, and the file starts paused (an option of this file only).
void MpvPlayer::Core::loadFile(const Command& command) {
  std::string options = command.flag ? "pause=yes,loop-file=inf" : "pause=yes,loop-file=no";
  const char* keys[] = {"name", "url", "flags", "options"};
  mpv_node values[4];
  values[0].format = MPV_FORMAT_STRING;
  values[0].u.string = const_cast<char*>("loadfile");
  values[1].format = MPV_FORMAT_STRING;
  values[1].u.string = const_cast<char*>(command.address.c_str());
  values[2].format = MPV_FORMAT_STRING;
  values[2].u.string = const_cast<char*>("replace");
  values[3].format = MPV_FORMAT_STRING;
  values[3].u.string = options.data();
  mpv_node_list list{4, values, const_cast<char**>(keys)};
  mpv_node arguments;
  arguments.format = MPV_FORMAT_NODE_MAP;
  arguments.u.list = &list;
  mpv_node result;
  generation = command.generation;
  entry = -1;
  started = loaded = ready = ended = false;
  paused = true;
  showing.store(0);
  if (const int error = mpv_command_node(mpv, &arguments, &result); error < 0) {
    log::warn("video player: loadfile refused: ", mpv_error_string(error));
    post(generation, errorEvent(error));
    return;
  }
  if (result.format == MPV_FORMAT_NODE_MAP) {
    for (int i = 0; i < result.u.list->num; ++i) {
      const mpv_node& value = result.u.list->values[i];
      if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id" && value.format == MPV_FORMAT_INT64) entry = value.u.int64;
    }
  }
  mpv_free_node_contents(&result);
  if (entry < 0) {
    log::warn("video player: loadfile gave no playlist entry");
    post(generation, errorEvent(MPV_ERROR_GENERIC));
  }
}

void MpvPlayer::Core::handle(const mpv_event& event) {
  switch (event.event_id) {
    case MPV_EVENT_START_FILE:
      if (static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id == entry && entry >= 0) {
        started = true;
        showing.store(generation);
        post(generation, {VideoPhase::loading, std::nullopt, {}});
      }
      break;
    case MPV_EVENT_FILE_LOADED:
      if (started) loaded = true;
      break;
    case MPV_EVENT_PLAYBACK_RESTART:
      // The first picture is there (also when paused): the video can play.
      if (loaded && !ready) {
        ready = true;
        post(generation, {VideoPhase::ready, std::nullopt, {}});
      }
      break;
    case MPV_EVENT_PROPERTY_CHANGE: {
      const auto* property = static_cast<const mpv_event_property*>(event.data);
      if (!ready || property->format != MPV_FORMAT_FLAG) break;
      const bool on = *static_cast<const int*>(property->data) != 0;
      if (event.reply_userdata == kPauseObserver && on != paused) {
        paused = on;
        // At the end of a video that does not loop the player pauses itself, then reports the end.
        if (!ended) post(generation, {on ? VideoPhase::paused : VideoPhase::playing, std::nullopt, {}});
      } else if (event.reply_userdata == kEofObserver) {
        if (on && !ended) post(generation, {VideoPhase::ended, std::nullopt, {}});
        ended = on;
      }
      break;
    }
    case MPV_EVENT_END_FILE:
      fileEnded(*static_cast<const mpv_event_end_file*>(event.data));
      break;
    case MPV_EVENT_LOG_MESSAGE: {
      const auto* message = static_cast<const mpv_event_log_message*>(event.data);
      std::string_view text = message->text;
      if (text.ends_with('\n')) text.remove_suffix(1);
      log::debug("video player: ", message->prefix, ": ", text);
      break;
    }
    default:
      break;
  }
}

void MpvPlayer::Core::fileEnded(const mpv_event_end_file& end) {
  if (end.playlist_entry_id != entry || entry < 0) return;
  entry = -1;
  showing.store(0);
  if (end.reason == MPV_END_FILE_REASON_ERROR) {
    post(generation, errorEvent(end.error));
  } else if (end.reason == MPV_END_FILE_REASON_EOF) {
    // Over before it could play: nothing in it to show.
    if (!ready) {
      post(generation, errorEvent(MPV_ERROR_NOTHING_TO_PLAY));
    } else if (!ended) {
      post(generation, {VideoPhase::ended, std::nullopt, {}});
    }
  }
}

void MpvPlayer::Core::runRender() {
  std::unique_lock lock(mutex);
  for (;;) {
    renderWake.wait(lock, [this] { return renderRequested || renderQuit; });
    if (renderQuit) return;
    renderRequested = false;
    lock.unlock();
    const uint64_t flags = mpv_render_context_update(render);
    const uint64_t size = frameSize.load();
    // A new size draws the picture again at once, also when paused.
    if ((flags & MPV_RENDER_UPDATE_FRAME) != 0 || (size != renderedSize && renderedSize != 0)) {
      renderFrame(static_cast<int>(size >> 32), static_cast<int>(size & 0xFFFFFFFFu));
    }
    lock.lock();
  }
}

void MpvPlayer::Core::renderFrame(int width, int height) {
  if (width <= 0 || height <= 0) return;
  std::shared_ptr<VideoFrame> frame;
  for (const auto& candidate : pool) {
    // Held by the pool alone: no one else has it, and no one can get it but from here.
    if (candidate.use_count() == 1) {
      std::atomic_thread_fence(std::memory_order_acquire);
      frame = candidate;
      break;
    }
  }
  if (!frame) {
    frame = std::make_shared<VideoFrame>();
    if (pool.size() < kFramePool) pool.push_back(frame);
  }
  frame->resize(width, height);
  int surface[2] = {width, height};
  size_t stride = static_cast<size_t>(width) * 4;
  // "bgr0" puts blue at the lowest address: little-endian 32-bit words of 0x00RRGGBB.
  char format[] = "bgr0";
  mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, surface},
                               {MPV_RENDER_PARAM_SW_FORMAT, format},
                               {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                               {MPV_RENDER_PARAM_SW_POINTER, frame->pixels()},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  const uint64_t generationShown = showing.load();
  if (mpv_render_context_render(render, params) < 0) return;
  renderedSize = packSize(width, height);
  if (generationShown == 0) return;  // a picture of no load of ours
  std::lock_guard lock(mutex);
  latest = std::move(frame);
  latestGeneration = generationShown;
  posted.store(true, std::memory_order_release);
}

MpvPlayer::MpvPlayer(MpvPlayerOptions options) : options_(options) {}

MpvPlayer::~MpvPlayer() = default;

MpvPlayer::Core& MpvPlayer::core() {
  if (!core_) core_ = std::make_unique<Core>(options_.audio);
  return *core_;
}

void MpvPlayer::load(Client& client, const Load& load) {
  if (client_ != nullptr && client_ != &client) client_->onPlayerTaken();
  client_ = &client;
  ++generation_;
  if (const auto problem = videoAddressProblem(load.address)) {
    // The view checks first; this only keeps a caller that did not from reaching libmpv.
    log::warn("video address refused by the player (", *problem, ")");
    core().post(generation_, {VideoPhase::error, VideoError::refusedAddress, "This video address cannot be played."});
    return;
  }
  core().send({Core::Command::Kind::load, generation_, load.address, load.loop});
}

void MpvPlayer::setPaused(Client& client, bool paused) {
  if (&client != client_) return;
  core().send({Core::Command::Kind::pause, generation_, {}, paused});
}

void MpvPlayer::setFrameSize(Client& client, int width, int height) {
  if (&client != client_) return;
  core().setFrameSize(width, height);
}

void MpvPlayer::release(Client& client) {
  if (&client != client_) return;
  client_ = nullptr;
  core().send({Core::Command::Kind::stop, generation_});
}

void MpvPlayer::pump() {
  if (!core_ || !core_->posted.exchange(false, std::memory_order_acquire)) return;
  std::vector<Core::Posted> events;
  std::shared_ptr<VideoFrame> frame;
  uint64_t frameGeneration = 0;
  {
    std::lock_guard lock(core_->mutex);
    events.swap(core_->events);
    frame = std::move(core_->latest);
    frameGeneration = core_->latestGeneration;
  }
  // A client's handler may release the player or load again: each delivery checks anew.
  for (const auto& [generation, event] : events) {
    if (client_ != nullptr && generation == generation_) client_->onVideoEvent(event);
  }
  if (frame && client_ != nullptr && frameGeneration == generation_) client_->onVideoFrame(std::move(frame));
}

}  // namespace engine::sdl
