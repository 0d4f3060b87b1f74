#pragma once
// The demo host's image service. A box fetches every image the UI asks for from its image
// server, stores it in the documents folder and answers each request with the stored file's
// name; the demo host does the same with the catalogue's posters, fetched over HTTP from its own
// server (http_server.h) and scaled to the height the UI asked for.
//
// Everything here is safe against the request's text: only "<server base>posters/<name>.jpg|.png"
// with a name of a-z, 0-9 and _ is fetched, so no address can make the host fetch from anywhere
// but its own server; the stored file's name is made by us from that checked name and a number,
// and a receipt is echoed only when its texts cannot change the reply's form.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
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
  std::string source;            // the poster's path on the server: "/posters/<name>.<ext>"
  std::string storedName;        // the copy's file name in the documents folder
  std::optional<int> height;     // the copy's height; none: a copy of the file as it is
  std::string reply;             // the image reply's data, in the host's written form
};

// Reads "<serverBase>posters/<name>.<jpg|png>" with an optional size suffix, serverBase being
// "http://127.0.0.1:<port>/" of the host's own server; nullopt for any other address (another
// server, port, scheme or folder, a name with other characters, a path) and for an empty base.
std::optional<ImageAddress> readImageAddress(std::string_view request, std::string_view serverBase);

// The copy's file name: "<name>_h<N>.<ext>" for a height N, "<name>_orig.<ext>" for the picture
// as it is. Different addresses never share a name.
std::string storedImageName(const ImageAddress& address);

// The image reply for a stored file, written as the host writes it (' for " and = for :):
// {'state'='ok','key'={...receipt...},'path'='<path>'}. nullopt when the receipt is not a flat
// record of texts, numbers and the like, or a name or text in it holds a quote, an equals sign, a backslash or a control
// character, which the UI's reading of this form would not bring back unchanged.
std::optional<std::string> imageReplyData(const nlohmann::json& receipt, std::string_view path);

// The job for one entry of an image request list ({"request": address, "receipt": {...}}) when
// its address is one of the server at serverBase; nullopt, logged at debug level, when the entry
// is refused.
std::optional<ImageJob> imageJobFor(const nlohmann::json& entry, std::string_view serverBase);

// Fetches the body at a server path ("/posters/..."); nullopt when it cannot.
using ImageFetch = std::function<std::optional<std::string>(const std::string& path)>;

// Makes the job's copy in `documents` from the picture `fetch` brings, or finds it already
// stored there under its name (nothing is fetched then); false, logged at debug level, when it
// cannot. Touches only the job's files.
bool storeImage(const ImageJob& job, const std::filesystem::path& documents, engine::ImageTranscoder& transcoder,
                const ImageFetch& fetch);

// Runs image jobs one after another on a thread of its own, started with the first job, so that
// fetching, decoding and scaling never hold up the UI thread. `work` runs on that thread.
class ImageWorker {
 public:
  using Work = std::function<bool(const ImageJob& job)>;
  explicit ImageWorker(Work work);
  // Finishes the job in hand and stops; jobs still queued are dropped.
  ~ImageWorker();
  ImageWorker(const ImageWorker&) = delete;
  ImageWorker& operator=(const ImageWorker&) = delete;

  // Queues a job behind those already waiting; the future tells what its work returned (a job
  // dropped by the destructor breaks its promise). Called from one thread (the UI's).
  std::shared_future<bool> enqueue(ImageJob job);

 private:
  struct Queued {
    ImageJob job;
    std::promise<bool> done;
  };
  void run(std::stop_token stop);

  Work work_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Queued> queue_;
  std::jthread thread_;  // last: stopped and joined before the queue and the work go
};

}  // namespace host::demo
