/* The UI through its C interface, from C: made headless on the caller's pixels, a host played
 * through posted messages and the outbound callback, the clock stepped by the caller, keys
 * posted; and the errors a caller can make, each a code with a message. */
#define _POSIX_C_SOURCE 200809L

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include "embed/gamecentre.h"

static int failures = 0;

#define CHECK(condition)                                                      \
  do {                                                                        \
    if (!(condition)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                             \
    }                                                                         \
  } while (0)

/* Every outbound message, in order. */
typedef struct {
  char* texts[512];
  int count;
  gc_ui* ui;           /* for the calls a callback tries */
  gc_status reentered; /* what gc_step said when called from inside the callback */
} Outbox;

static void onMessage(void* user_data, const char* text) {
  Outbox* box = (Outbox*)user_data;
  if (box->count < (int)(sizeof box->texts / sizeof box->texts[0])) box->texts[box->count++] = strdup(text);
  box->reentered = gc_step(box->ui, 0, NULL);
}

/* How many outbound messages since `from` hold `needle`. */
static int sentSince(const Outbox* box, int from, const char* needle) {
  int n = 0;
  for (int i = from; i < box->count; ++i) n += strstr(box->texts[i], needle) != NULL;
  return n;
}

static void clearOutbox(Outbox* box) {
  for (int i = 0; i < box->count; ++i) free(box->texts[i]);
  box->count = 0;
}

/* A sum over the canvas that any drawn change moves. */
static unsigned long long digest(const uint32_t* pixels) {
  unsigned long long sum = 1469598103934665603ull;
  for (size_t i = 0; i < (size_t)GC_CANVAS_WIDTH * GC_CANVAS_HEIGHT; ++i) sum = (sum ^ pixels[i]) * 1099511628211ull;
  return sum;
}

static char scratch[256];

static const char* scratchPath(const char* name, char* out, size_t size) {
  snprintf(out, size, "%s/%s", scratch, name);
  return out;
}

static void post(gc_ui* ui, const char* action, const char* key, const char* data) {
  CHECK(gc_post_message(ui, action, key, data) == GC_OK);
}

static void press(gc_ui* ui, int code) {
  CHECK(gc_post_key(ui, code, 1) == GC_OK);
  CHECK(gc_post_key(ui, code, 0) == GC_OK);
}

typedef struct {
  gc_ui* ui;
  gc_status stepped;
  char message[200];
  gc_status posted;
} OtherThread;

static void* fromOtherThread(void* arg) {
  OtherThread* other = (OtherThread*)arg;
  other->stepped = gc_step(other->ui, 10, NULL);
  snprintf(other->message, sizeof other->message, "%s", gc_last_error());
  other->posted = gc_post_message(other->ui, "no_such_action", "", "");
  return NULL;
}

static void stopFromPoll(void* user_data) { gc_stop((gc_ui*)user_data); }

/* The clock's times at which the poll callback ran. */
typedef struct {
  gc_ui* ui;
  int64_t times[64];
  int count;
} PollTimes;

static void stopAfterThirtyPolls(void* user_data) {
  PollTimes* polls = (PollTimes*)user_data;
  if (++polls->count >= 30) gc_stop(polls->ui);
}

static void recordPoll(void* user_data) {
  PollTimes* polls = (PollTimes*)user_data;
  const int64_t now = gc_now(polls->ui);
  if (polls->count < 64 && (polls->count == 0 || polls->times[polls->count - 1] != now)) polls->times[polls->count++] = now;
}

/* Start-up, a layout, keys: what the UI says and what it draws. */
static void testJourney(void) {
  char documents[300], state[300], shot[300], missing[300];
  uint32_t* pixels = malloc((size_t)GC_CANVAS_WIDTH * GC_CANVAS_HEIGHT * sizeof(uint32_t));
  for (size_t i = 0; i < (size_t)GC_CANVAS_WIDTH * GC_CANVAS_HEIGHT; ++i) pixels[i] = 0x12345678u;
  const unsigned long long untouched = digest(pixels);

  gc_config config;
  gc_config_init(&config);
  config.language = "EN";
  config.documents_folder = scratchPath("documents", documents, sizeof documents);
  config.state_folder = scratchPath("state", state, sizeof state);
  config.target = GC_TARGET_PIXELS;
  config.pixels = pixels;
  gc_ui* ui = NULL;
  CHECK(gc_create(&config, &ui) == GC_OK);
  if (ui == NULL) {
    fprintf(stderr, "gc_create: %s\n", gc_last_error());
    ++failures;
    free(pixels);
    return;
  }
  struct stat info;
  CHECK(stat(state, &info) == 0 && S_ISDIR(info.st_mode));  /* made */

  Outbox box = {.ui = ui, .reentered = GC_OK};
  CHECK(gc_set_message_callback(ui, onMessage, &box) == GC_OK);

  /* The splash, in the config's language, before the host says anything. */
  int drawn = 0;
  CHECK(gc_step(ui, 100, &drawn) == GC_OK);
  CHECK(drawn == 1);
  const unsigned long long splash = digest(pixels);
  CHECK(splash != untouched);
  CHECK(box.count == 0);

  /* The host's start-up: its language, then the progress to 110. */
  post(ui, "java_app_status", "product_language", "EN");
  for (int p = 0; p <= 110; p += 10) {
    char data[32];
    snprintf(data, sizeof data, "{\"progress\":%d}", p);
    post(ui, "java_app_status", "login_progress", data);
  }
  CHECK(box.count == 0);  /* posted, not yet taken */
  CHECK(gc_step(ui, 500, &drawn) == GC_OK);
  CHECK(sentSince(&box, 0, "'action':'lua_action_prepared'") == 1);
  CHECK(sentSince(&box, 0, "'current_page':'page_main'") == 1);
  CHECK(box.reentered == GC_ERROR_STATE);  /* a callback may not step the UI */
  CHECK(gc_now(ui) == 600);
  const unsigned long long main = digest(pixels);
  CHECK(main != splash);

  /* A layout with one game: its poster is asked for. */
  int from = box.count;
  post(ui, "java_action_page_data", "hot_r",
       "[{\"struct_position\":\"1,1,4,2\",\"struct_name\":\"Game 100\",\"app_id\":\"100\","
       "\"struct_onclick\":\"game_detail\",\"struct_background\":\"demo://w/100.jpg\"}]");
  CHECK(gc_step(ui, 300, &drawn) == GC_OK);
  CHECK(sentSince(&box, from, "lua_request_image") >= 1);
  CHECK(sentSince(&box, from, "demo://w/100.jpg") >= 1);
  const unsigned long long laidOut = digest(pixels);
  CHECK(laidOut != main);

  /* Down onto the game, enter: its detail is asked for. A message posted from another thread is
   * taken at the next step too; stepping from it is refused. */
  press(ui, 20);
  CHECK(gc_step(ui, 400, &drawn) == GC_OK);
  CHECK(drawn == 1);
  CHECK(digest(pixels) != laidOut);
  from = box.count;
  OtherThread other = {.ui = ui};
  pthread_t thread;
  CHECK(pthread_create(&thread, NULL, fromOtherThread, &other) == 0);
  pthread_join(thread, NULL);
  CHECK(other.stepped == GC_ERROR_THREAD);
  CHECK(strstr(other.message, "thread") != NULL);
  CHECK(other.posted == GC_OK);
  press(ui, 66);
  CHECK(gc_step(ui, 400, &drawn) == GC_OK);
  CHECK(sentSince(&box, from, "'action':'lua_request_gamedetail','key':'detail_games'") == 1);

  /* Nothing changes: nothing is drawn. */
  CHECK(gc_step(ui, 0, &drawn) == GC_OK);
  CHECK(gc_draw(ui, &drawn) == GC_OK);
  CHECK(drawn == 0);

  /* Bad input from the host changes nothing and breaks nothing. */
  post(ui, "java_action_page_data", "hot_r", "[{\"struct_position\":");
  post(ui, "java_app_status", "login_progress", NULL);
  CHECK(gc_post_message(ui, NULL, "k", "d") == GC_ERROR_ARGUMENT);
  CHECK(strstr(gc_last_error(), "action") != NULL);
  CHECK(gc_post_touch(ui, 7, 1, 1) == GC_ERROR_ARGUMENT);
  CHECK(gc_step(ui, -1, NULL) == GC_ERROR_ARGUMENT);
  CHECK(gc_step(ui, 100, NULL) == GC_OK);

  /* A host that posts without the UI stepping is refused once 64 MiB wait, and may post again
   * once a step has taken them. */
  {
    const size_t megabyte = 1u << 20;
    char* big = malloc(megabyte + 1);
    memset(big, 'x', megabyte);
    big[megabyte] = '\0';
    int accepted = 0;
    gc_status status = GC_OK;
    while (accepted < 100 && (status = gc_post_message(ui, "no_such_action", "", big)) == GC_OK) ++accepted;
    CHECK(status == GC_ERROR_STATE);
    CHECK(accepted == 63);
    CHECK(strstr(gc_last_error(), "full") != NULL);
    CHECK(gc_step(ui, 10, NULL) == GC_OK);
    CHECK(gc_post_message(ui, "no_such_action", "", big) == GC_OK);
    CHECK(gc_step(ui, 10, NULL) == GC_OK);
    free(big);
  }

  /* Touches: a tap on the tab strip. */
  CHECK(gc_post_touch(ui, GC_TOUCH_BEGAN, 960, 140) == GC_OK);
  CHECK(gc_post_touch(ui, GC_TOUCH_ENDED, 960, 140) == GC_OK);
  CHECK(gc_step(ui, 100, NULL) == GC_OK);

  CHECK(gc_screenshot(ui, scratchPath("shot.png", shot, sizeof shot)) == GC_OK);
  CHECK(stat(shot, &info) == 0 && info.st_size > 1000);
  CHECK(gc_screenshot(ui, scratchPath("no/such/folder/shot.png", missing, sizeof missing)) == GC_ERROR_IO);
  CHECK(strstr(gc_last_error(), "shot.png") != NULL);

  /* A held key repeats on the UI's timers: the poll callback runs at each of them within one
   * long step, so that a host on the UI's clock answers at the time its answers fall due. */
  PollTimes polls = {.ui = ui};
  CHECK(gc_set_poll_callback(ui, recordPoll, &polls) == GC_OK);
  const int64_t held = gc_now(ui);
  CHECK(gc_post_key(ui, 21, 1) == GC_OK);
  CHECK(gc_step(ui, 1500, NULL) == GC_OK);
  CHECK(gc_post_key(ui, 21, 0) == GC_OK);
  CHECK(gc_step(ui, 100, NULL) == GC_OK);
  int repeats = 0;
  for (int i = 0; i < polls.count; ++i) repeats += polls.times[i] == held + 600 || polls.times[i] == held + 1000 || polls.times[i] == held + 1200 || polls.times[i] == held + 1400;
  CHECK(repeats == 4);

  /* The library's own clock: a stop asked from the poll callback ends the run. */
  CHECK(gc_set_poll_callback(ui, stopFromPoll, ui) == GC_OK);
  CHECK(gc_run(ui) == GC_OK);
  CHECK(gc_set_poll_callback(ui, NULL, NULL) == GC_OK);

  CHECK(gc_destroy(ui) == GC_OK);
  clearOutbox(&box);
  free(pixels);
}

/* Each mistake a caller can make at creation: a code, a message, no UI. */
static void testCreateErrors(void) {
  char documents[300], file[300];
  uint32_t pixel = 0;
  scratchPath("a-file", file, sizeof file);
  FILE* f = fopen(file, "w");
  CHECK(f != NULL);
  if (f != NULL) fclose(f);

  gc_config good;
  gc_config_init(&good);
  good.documents_folder = scratchPath("documents", documents, sizeof documents);
  good.pixels = &pixel;

  struct {
    const char* what;
    gc_config config;
    int useConfig;
    gc_status expected;
    const char* inMessage;
  } cases[] = {
      {"no config", good, 0, GC_ERROR_ARGUMENT, "config"},
      {"a bad language", good, 1, GC_ERROR_LANGUAGE, "FR"},
      {"documents in a file", good, 1, GC_ERROR_FOLDER, "a-file"},
      {"state in a file", good, 1, GC_ERROR_FOLDER, "a-file"},
      {"assets in a file", good, 1, GC_ERROR_FOLDER, "a-file"},
      {"no pixels", good, 1, GC_ERROR_ARGUMENT, "pixels"},
      {"a short stride", good, 1, GC_ERROR_ARGUMENT, "stride"},
      {"no SDL window", good, 1, GC_ERROR_ARGUMENT, "window"},
      {"an unknown target", good, 1, GC_ERROR_ARGUMENT, "target"},
      {"an old config", good, 1, GC_ERROR_ARGUMENT, "struct_size"},
  };
  cases[1].config.language = "FR";
  cases[2].config.documents_folder = file;
  cases[3].config.state_folder = file;
  cases[4].config.assets_folder = file;
  cases[5].config.pixels = NULL;
  cases[6].config.pixels_stride = 1920;
  cases[7].config.target = GC_TARGET_SDL_WINDOW;
  cases[8].config.target = 9;
  cases[9].config.struct_size = 8;

  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    gc_ui* ui = (gc_ui*)&pixel;  /* overwritten with NULL on failure */
    const gc_status status = gc_create(cases[i].useConfig ? &cases[i].config : NULL, &ui);
    if (status != cases[i].expected || ui != NULL || strstr(gc_last_error(), cases[i].inMessage) == NULL) {
      fprintf(stderr, "%s: status %d, message \"%s\"\n", cases[i].what, (int)status, gc_last_error());
      ++failures;
    }
    if (status == GC_OK) gc_destroy(ui);
  }
  CHECK(gc_create(&good, NULL) == GC_ERROR_ARGUMENT);
  /* Calls on no UI. */
  CHECK(gc_step(NULL, 0, NULL) == GC_ERROR_ARGUMENT);
  CHECK(gc_post_message(NULL, "a", "b", "c") == GC_ERROR_ARGUMENT);
  CHECK(gc_destroy(NULL) == GC_OK);
  CHECK(gc_version() == GC_VERSION);
}

/* On the library's clock: a host thread posts start-up while gc_run runs on this one; the UI's
 * prepared message, through the callback, stops the run. */
typedef struct {
  gc_ui* ui;
  int prepared;
  int polls;
} RunState;

static void stopWhenPrepared(void* user_data, const char* text) {
  RunState* run = (RunState*)user_data;
  if (strstr(text, "lua_action_prepared") != NULL) {
    ++run->prepared;
    gc_stop(run->ui);
  }
}

/* Were the messages lost, the run would end after about ten seconds instead. */
static void countPolls(void* user_data) {
  RunState* run = (RunState*)user_data;
  if (++run->polls >= 300) gc_stop(run->ui);
}

static void* hostThread(void* arg) {
  gc_ui* ui = (gc_ui*)arg;
  gc_post_message(ui, "java_app_status", "product_language", "EN");
  gc_post_message(ui, "java_app_status", "login_progress", "{\"progress\":110}");
  return NULL;
}

static void testRunOnItsOwnClock(void) {
  char documents[300];
  uint32_t* pixels = calloc((size_t)GC_CANVAS_WIDTH * GC_CANVAS_HEIGHT, sizeof(uint32_t));
  gc_config config;
  gc_config_init(&config);
  config.documents_folder = scratchPath("documents", documents, sizeof documents);
  config.pixels = pixels;
  gc_ui* ui = NULL;
  CHECK(gc_create(&config, &ui) == GC_OK);
  if (ui == NULL) {
    free(pixels);
    return;
  }
  RunState run = {.ui = ui};
  CHECK(gc_set_message_callback(ui, stopWhenPrepared, &run) == GC_OK);
  CHECK(gc_set_poll_callback(ui, countPolls, &run) == GC_OK);
  pthread_t host;
  CHECK(pthread_create(&host, NULL, hostThread, ui) == 0);
  CHECK(gc_run(ui) == GC_OK);
  pthread_join(host, NULL);
  CHECK(run.prepared == 1);
  CHECK(run.polls < 300);
  CHECK(gc_destroy(ui) == GC_OK);
  free(pixels);
}

static int SDLCALL callerFilter(void* user_data, SDL_Event* event) {
  (void)user_data;
  (void)event;
  return 1;
}

/* Start-up on a window: the caller's (with or without its renderer) or the library's own. */
static void startUp(gc_ui* ui, Outbox* box) {
  CHECK(gc_set_message_callback(ui, onMessage, box) == GC_OK);
  post(ui, "java_app_status", "product_language", "EN");
  post(ui, "java_app_status", "login_progress", "{\"progress\":110}");
  int drawn = 0;
  CHECK(gc_step(ui, 300, &drawn) == GC_OK);
  CHECK(drawn == 1);
  CHECK(sentSince(box, 0, "lua_action_prepared") == 1);
}

static void testWindows(void) {
  char documents[300];
  CHECK(SDL_Init(SDL_INIT_VIDEO) == 0);
  SDL_SetEventFilter(callerFilter, NULL);
  gc_config config;
  gc_config_init(&config);
  config.documents_folder = scratchPath("documents", documents, sizeof documents);
  config.renderer = GC_RENDERER_SOFTWARE;

  /* The caller's window, and then the same with the caller's renderer: both stay the caller's,
   * and so do its events. */
  for (int withRenderer = 0; withRenderer <= 1; ++withRenderer) {
    SDL_Window* window = SDL_CreateWindow("caller", 0, 0, 960, 540, SDL_WINDOW_HIDDEN);
    CHECK(window != NULL);
    SDL_Renderer* renderer = withRenderer ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE) : NULL;
    config.target = GC_TARGET_SDL_WINDOW;
    config.sdl_window = window;
    gc_ui* ui = NULL;
    CHECK(gc_create(&config, &ui) == GC_OK);
    if (ui == NULL) {
      fprintf(stderr, "gc_create on the caller's window: %s\n", gc_last_error());
      ++failures;
      continue;
    }
    SDL_EventFilter filter = NULL;
    void* filterData = NULL;
    CHECK(SDL_GetEventFilter(&filter, &filterData) == SDL_TRUE && filter == callerFilter);
    Outbox box = {.ui = ui, .reentered = GC_OK};
    startUp(ui, &box);
    CHECK(gc_destroy(ui) == GC_OK);
    clearOutbox(&box);
    CHECK(SDL_GetWindowID(window) != 0);
    CHECK(SDL_GetRenderer(window) == renderer);
    if (renderer != NULL) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
  }

  /* A window of the library's own, on its own clock until the window is closed (its quit event
   * read by the library). */
  config.target = GC_TARGET_WINDOW;
  config.sdl_window = NULL;
  gc_ui* ui = NULL;
  CHECK(gc_create(&config, &ui) == GC_OK);
  if (ui != NULL) {
    Outbox box = {.ui = ui, .reentered = GC_OK};
    startUp(ui, &box);
    SDL_Event quit = {.type = SDL_QUIT};
    CHECK(SDL_PushEvent(&quit) == 1);
    /* Were the quit missed, the poll callback would stop the run after about a second. */
    PollTimes polls = {.ui = ui};
    CHECK(gc_set_poll_callback(ui, stopAfterThirtyPolls, &polls) == GC_OK);
    CHECK(gc_run(ui) == GC_OK);
    CHECK(polls.count < 30);
    CHECK(gc_destroy(ui) == GC_OK);
    clearOutbox(&box);
  } else {
    fprintf(stderr, "gc_create with its own window: %s\n", gc_last_error());
    ++failures;
  }
  SDL_SetEventFilter(NULL, NULL);
  SDL_Quit();
}

int main(void) {
  const char* tmp = getenv("TMPDIR");
  snprintf(scratch, sizeof scratch, "%s/gc-embed-XXXXXX", tmp != NULL && *tmp != '\0' ? tmp : "/tmp");
  if (mkdtemp(scratch) == NULL) {
    perror("mkdtemp");
    return 1;
  }
  testCreateErrors();
  testJourney();
  testRunOnItsOwnClock();
  testWindows();
  char command[300];
  snprintf(command, sizeof command, "rm -rf '%s'", scratch);
  if (system(command) != 0) fprintf(stderr, "scratch folder left: %s\n", scratch);
  if (failures > 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  printf("embed C test: ok\n");
  return 0;
}
