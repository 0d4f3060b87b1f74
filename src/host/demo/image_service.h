#pragma once
// The demo host's image service. A box fetches every image the UI asks for, stores it in the
// documents folder and answers each request with the stored file's name; the demo host does the
// same with the catalogue's posters, scaled to the height the UI asked for.
//
// Everything here is safe against the request's text: only "demo://posters/<name>.jpg|.png" with
// a name of a-z, 0-9 and _ is served, the stored file's name is made by us from that checked
// name and a number, and a receipt is echoed only when its texts cannot change the reply's form.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

namespace engine {
class ImageTranscoder;
}

namespace host::demo {

// Heights the UI may ask for; any other size suffix gets the picture as it is.
inline constexpr int kMaxImageHeight = 2048;

// What an image address names: a catalogue poster and the height asked for.
struct ImageAddress {
  std::string file;           // "<name>.jpg" or "<name>.png" in the catalogue's posters folder
  std::optional<int> height;  // from the suffix "?imageView2/2/h/N"; none: the picture as it is
  friend bool operator==(const ImageAddress&, const ImageAddress&) = default;
};

// One image to store and the reply that announces it.
struct ImageJob {
  std::filesystem::path source;  // the poster in the catalogue
  std::string storedName;        // the copy's file name in the documents folder
  std::optional<int> height;     // the copy's height; none: a copy of the file as it is
  std::string reply;             // the image reply's data, in the host's written form
};

// Reads "demo://posters/<name>.<jpg|png>" with an optional size suffix; nullopt for any other
// address (another scheme or folder, a name with other characters, a path).
std::optional<ImageAddress> readImageAddress(std::string_view request);

// The copy's file name: "<name>_h<N>.<ext>" for a height N, "<name>_orig.<ext>" for the picture
// as it is. Different addresses never share a name.
std::string storedImageName(const ImageAddress& address);

// The image reply for a stored file, written as the host writes it (' for " and = for :):
// {'state'='ok','key'={...receipt...},'path'='<path>'}. nullopt when the receipt is not a flat
// record of texts, numbers and the like, or a name or text in it holds a quote, an equals sign, a backslash or a control
// character, which the UI's reading of this form would not bring back unchanged.
std::optional<std::string> imageReplyData(const nlohmann::json& receipt, std::string_view path);

// The job for one entry of an image request list ({"request": address, "receipt": {...}}), with
// the poster looked for in dataFolder/posters; nullopt, logged at debug level, when the entry is
// refused. Web addresses are refused too: the demo host has no network.
std::optional<ImageJob> imageJobFor(const nlohmann::json& entry, const std::filesystem::path& dataFolder);

// Makes the job's copy in `documents`, or finds it already stored there under its name; false,
// logged at debug level, when it cannot. Touches only the job's files.
bool storeImage(const ImageJob& job, const std::filesystem::path& documents, engine::ImageTranscoder& transcoder);

// Runs image jobs one after another on a thread of its own, started with the first job, so that
// decoding and scaling never hold up the UI thread. `work` runs on that thread.
class ImageWorker {
 public:
  using Work = std::function<void(const ImageJob& job)>;
  explicit ImageWorker(Work work);
  // Finishes the job in hand and stops; jobs still queued are dropped.
  ~ImageWorker();
  ImageWorker(const ImageWorker&) = delete;
  ImageWorker& operator=(const ImageWorker&) = delete;

  // Queues a job behind those already waiting. Called from one thread (the UI's).
  void enqueue(ImageJob job);

 private:
  void run(std::stop_token stop);

  Work work_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<ImageJob> queue_;
  std::jthread thread_;  // last: stopped and joined before the queue and the work go
};

}  // namespace host::demo
