/* The game centre's UI as a library, behind a small C interface: a box's own program (C, C++,
 * Java through JNI, Python through ctypes) makes the UI, plays its host through messages, feeds
 * it keys and touches, and steps it on its own clock or lets it run on the library's.
 *
 * The calls return a gc_status (but for the four that cannot fail); on an error gc_last_error()
 * gives a message. No exception and no C++ type crosses this interface. Strings are UTF-8 and
 * copied before the call returns.
 * Enumerations in structs and arguments travel as int32_t, one size in every language.
 *
 * Threads: the thread that calls gc_create is the UI's thread. gc_step, gc_run, gc_draw,
 * gc_screenshot, gc_set_* and gc_destroy are refused (GC_ERROR_THREAD) on any other. gc_post_*,
 * gc_stop and gc_last_error may be called from any thread. The callbacks run on the UI's thread,
 * inside gc_step or gc_run; they may post and stop, but not step, run or destroy.
 * See docs/embedding.md. */
#ifndef GAMECENTRE_EMBED_H
#define GAMECENTRE_EMBED_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define GC_API __attribute__((visibility("default")))
#else
#define GC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The interface's version: the major number changes when a call or a struct changes
 * incompatibly, the minor when something is added. */
#define GC_VERSION_MAJOR 1
#define GC_VERSION_MINOR 0
#define GC_VERSION ((GC_VERSION_MAJOR << 16) | GC_VERSION_MINOR)

/* The canvas the UI draws: 1920 x 1080 pixels. */
#define GC_CANVAS_WIDTH 1920
#define GC_CANVAS_HEIGHT 1080

typedef enum gc_status {
  GC_OK = 0,
  GC_ERROR_ARGUMENT = 1, /* a null or malformed argument */
  GC_ERROR_LANGUAGE = 2, /* the language is neither "EN" nor "CHN" */
  GC_ERROR_FOLDER = 3,   /* a folder cannot be made or used */
  GC_ERROR_PLATFORM = 4, /* video, the window or the renderer cannot start */
  GC_ERROR_THREAD = 5,   /* called on a thread other than the UI's */
  GC_ERROR_STATE = 6,    /* not now: from inside a callback, or the posted input fills its queue */
  GC_ERROR_IO = 7,       /* a file could not be written */
  GC_ERROR_INTERNAL = 8  /* anything else; the message says what */
} gc_status;

/* Where the UI draws. */
typedef enum gc_target {
  /* Headless: the caller's 1920 x 1080 buffer of 0xAARRGGBB pixels (ARGB8888 in native byte
   * order), rows `pixels_stride` bytes apart; every step that draws copies what changed into it. */
  GC_TARGET_PIXELS = 0,
  /* A window the library opens (resizable; fullscreen if asked), its own input read by it. */
  GC_TARGET_WINDOW = 1,
  /* An SDL2 window the caller made (SDL_Window*), and its renderer if it has one. The caller
   * keeps the window and reads its events; keys and touches come through gc_post_*. */
  GC_TARGET_SDL_WINDOW = 2
} gc_target;

/* What draws in a window the library opens (the caller's window keeps its own renderer, if it
 * has one). Automatic takes the GPU renderer unless that one rasterises on the CPU: then SDL's
 * software renderer over the window's framebuffer, which shows only what changed. */
typedef enum gc_renderer { GC_RENDERER_AUTO = 0, GC_RENDERER_SOFTWARE = 1, GC_RENDERER_GPU = 2 } gc_renderer;

typedef struct gc_config {
  uint32_t struct_size;         /* sizeof(gc_config): set by gc_config_init */
  const char* language;         /* "EN" or "CHN": the UI's language until the host names one */
  const char* documents_folder; /* where the host stores the images it fetched; made if missing */
  const char* state_folder;     /* what is kept between runs; made if missing; NULL: none */
  const char* assets_folder;    /* the UI's read-only art; NULL: the build's own */
  const char* font_path;        /* replaces the system's Latin font; NULL: the system's */
  int32_t target;               /* a gc_target */
  uint32_t* pixels;             /* GC_TARGET_PIXELS: the buffer, alive until gc_destroy */
  int32_t pixels_stride;        /* bytes between rows; 0: 1920 * 4 */
  void* sdl_window;             /* GC_TARGET_SDL_WINDOW: the caller's SDL_Window* */
  int32_t fullscreen;           /* GC_TARGET_WINDOW: nonzero opens it fullscreen */
  int32_t dev_keys;             /* nonzero: a window's keyboard works the UI as a development aid */
  int32_t renderer;             /* a gc_renderer: GC_TARGET_WINDOW and GC_TARGET_SDL_WINDOW */
} gc_config;

/* The UI; made by gc_create, freed by gc_destroy. */
typedef struct gc_ui gc_ui;

/* The outbound message texts, each exactly as the UI built it (docs/protocol.md). */
typedef void (*gc_message_fn)(void* user_data, const char* text);
/* Called each time the UI is about to take the messages posted to it, between the steps of its
 * clock: a host living on the UI's thread and clock posts there what has fallen due. */
typedef void (*gc_poll_fn)(void* user_data);

/* Touch phases, as on a touch screen. */
typedef enum gc_touch_phase { GC_TOUCH_BEGAN = 0, GC_TOUCH_MOVED = 1, GC_TOUCH_ENDED = 2, GC_TOUCH_CANCELLED = 3 } gc_touch_phase;

/* GC_VERSION of the library that is linked (compare with the header's). */
GC_API uint32_t gc_version(void);
/* The message of the last call that failed on this thread ("" when none); valid until the next
 * call on this thread. */
GC_API const char* gc_last_error(void);

/* Fills the config with the defaults: language "EN", the pixels target, everything else empty. */
GC_API void gc_config_init(gc_config* config);
/* Makes the UI. On success *out holds it; on an error *out is NULL. */
GC_API gc_status gc_create(const gc_config* config, gc_ui** out);
/* Joins every thread of the UI and frees it. NULL is ignored. */
GC_API gc_status gc_destroy(gc_ui* ui);

/* Queues a message from the host (any thread); the UI takes it at its next step, in order.
 * `key` and `data` may be NULL (""). Posted input waiting for the UI holds at most 64 MiB: past
 * that a post is refused (GC_ERROR_STATE) until a step takes what waits. */
GC_API gc_status gc_post_message(gc_ui* ui, const char* action, const char* key, const char* data);
/* A remote or gamepad key by its Android key code, pressed (down != 0) or released, as the host
 * forwards it (any thread). */
GC_API gc_status gc_post_key(gc_ui* ui, int32_t android_key_code, int32_t down);
/* A touch (a gc_touch_phase) at canvas coordinates (0..1920, 0..1080), taken at the next step
 * (any thread). */
GC_API gc_status gc_post_touch(gc_ui* ui, int32_t phase, double x, double y);

/* The callback of every outbound message; NULL removes it. */
GC_API gc_status gc_set_message_callback(gc_ui* ui, gc_message_fn callback, void* user_data);
/* The callback before each taking of posted messages; NULL removes it. */
GC_API gc_status gc_set_poll_callback(gc_ui* ui, gc_poll_fn callback, void* user_data);

/* Advances the UI's clock by ms (0 .. 86400000) on the caller's clock: the timers due on the way
 * run in time order, posted messages and touches are taken, then the target is drawn if anything
 * changed. *drawn (may be NULL) is 1 when it drew. */
GC_API gc_status gc_step(gc_ui* ui, int64_t ms, int32_t* drawn);
/* Runs the UI on the library's real clock at 30 frames a second until gc_stop (or, with its own
 * window, until the window is closed). */
GC_API gc_status gc_run(gc_ui* ui);
/* Makes gc_run return (any thread; also before gc_run, which then returns at once). */
GC_API gc_status gc_stop(gc_ui* ui);
/* Draws what changed and shows it (the window, or the pixels); *drawn as for gc_step. */
GC_API gc_status gc_draw(gc_ui* ui, int32_t* drawn);
/* Saves the canvas as a PNG file. */
GC_API gc_status gc_screenshot(gc_ui* ui, const char* path);
/* The UI's clock: the milliseconds it has advanced since gc_create. */
GC_API int64_t gc_now(const gc_ui* ui);

#ifdef __cplusplus
}
#endif

#endif /* GAMECENTRE_EMBED_H */
