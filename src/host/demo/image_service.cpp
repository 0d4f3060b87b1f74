#include "host/demo/image_service.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>
#include <utility>

#include "engine/image_transcoder.h"
#include "engine/log.h"
#include "engine/safe_file.h"
#include "engine/thread_name.h"

namespace host::demo {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr std::string_view kPosterFolder = "posters/";
constexpr std::string_view kSizeSuffix = "imageView2/2/h/";
// A poster name longer than this is not one of ours.
constexpr std::size_t kMaxPosterNameBytes = 128;
// A poster fetched may be no larger than this (the UI would not show a larger one).
constexpr std::size_t kMaxFetchedBytes = 64u << 20;
// How much of a refused address goes to the debug log.
constexpr std::size_t kLoggedBytes = 120;

std::string logged(std::string_view text) {
  return text.size() <= kLoggedBytes ? std::string(text) : std::string(text.substr(0, kLoggedBytes)) + "...";
}

bool isPosterNameChar(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_'; }

// "<name>.jpg" or "<name>.png" with a name of a-z, 0-9 and _: no path, no dots, nothing to escape.
bool isPosterFile(std::string_view file) {
  if (!file.ends_with(".jpg") && !file.ends_with(".png")) return false;
  const std::string_view stem = file.substr(0, file.size() - 4);
  return !stem.empty() && stem.size() <= kMaxPosterNameBytes && std::all_of(stem.begin(), stem.end(), isPosterNameChar);
}

// N of "imageView2/2/h/N" when it is a height we serve.
std::optional<int> heightOf(std::string_view query) {
  if (!query.starts_with(kSizeSuffix)) return std::nullopt;
  const std::string_view digits = query.substr(kSizeSuffix.size());
  int height = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), height);
  const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  if (!allDigits || error != std::errc() || end != digits.data() + digits.size() || height < 1 || height > kMaxImageHeight) {
    return std::nullopt;
  }
  return height;
}

// A text the reply form carries unchanged: the UI turns every ' into " and every = into :, so
// neither may occur; a quote, a backslash or a control character would come back escaped.
bool isEchoSafe(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return ch == '\'' || ch == '"' || ch == '=' || ch == '\\' || byte < 0x20 || byte == 0x7F;
  });
}

// A hidden file beside `out` that no other job or run uses.
fs::path temporaryBeside(const fs::path& out, std::string_view kind) {
  thread_local std::mt19937 random{std::random_device{}()};
  return out.parent_path() / ("." + out.filename().string() + "." + std::to_string(random()) + "." + std::string(kind));
}

// Writes the file whole through the checked path; false, with the reason logged, when it cannot.
bool writeWhole(const fs::path& path, const std::string& bytes) {
  const auto written = engine::safe_file::writeFile(path, bytes);
  if (!written) engine::log::debug("demo host: ", written.error);
  return written.ok();
}

}  // namespace

std::optional<ImageAddress> readImageAddress(std::string_view request, std::string_view serverBase) {
  if (serverBase.empty()) return std::nullopt;
  const auto query = request.find('?');
  const std::string_view location = request.substr(0, query);
  if (!location.starts_with(serverBase) || !location.substr(serverBase.size()).starts_with(kPosterFolder)) return std::nullopt;
  const std::string_view file = location.substr(serverBase.size() + kPosterFolder.size());
  if (!isPosterFile(file)) return std::nullopt;
  ImageAddress address{std::string(file), std::nullopt};
  if (query != std::string_view::npos) {
    address.height = heightOf(request.substr(query + 1));
    if (!address.height) engine::log::debug("demo host: image size suffix not read, the picture goes as it is: ", logged(request));
  }
  return address;
}

std::string storedImageName(const ImageAddress& address) {
  // The name ends in "_h" and digits or in "_orig", so the height and the poster can be read
  // back from it: no two addresses share a stored file.
  const std::string stem = address.file.substr(0, address.file.size() - 4);
  const std::string extension = address.file.substr(address.file.size() - 4);
  return stem + (address.height ? "_h" + std::to_string(*address.height) : std::string("_orig")) + extension;
}

std::optional<std::string> imageReplyData(const Json& receipt, std::string_view path) {
  if (!receipt.is_object() || !isEchoSafe(path)) return std::nullopt;
  for (const auto& [name, value] : receipt.items()) {
    if (!isEchoSafe(name)) return std::nullopt;
    if (value.is_string() ? !isEchoSafe(value.get_ref<const std::string&>()) : !value.is_primitive()) return std::nullopt;
  }
  // Every quote and colon of the dumped receipt is now the record's own (a colon inside a text
  // goes out as = and comes back as :).
  std::string key = receipt.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::replace(key.begin(), key.end(), '"', '\'');
  std::replace(key.begin(), key.end(), ':', '=');
  return "{'state'='ok','key'=" + key + ",'path'='" + std::string(path) + "'}";
}

std::optional<ImageJob> imageJobFor(const Json& entry, std::string_view serverBase) {
  const auto request = entry.is_object() ? entry.find("request") : entry.end();
  const auto receipt = entry.is_object() ? entry.find("receipt") : entry.end();
  if (request == entry.end() || !request->is_string() || receipt == entry.end()) {
    engine::log::debug("demo host: image request without an address or a receipt ignored");
    return std::nullopt;
  }
  const std::string& address = request->get_ref<const std::string&>();
  const auto poster = readImageAddress(address, serverBase);
  if (!poster) {
    engine::log::debug("demo host: image address refused, not a poster of the host's own server: ", logged(address));
    return std::nullopt;
  }
  ImageJob job{"/" + std::string(kPosterFolder) + poster->file, storedImageName(*poster), poster->height, {}};
  auto reply = imageReplyData(*receipt, job.storedName);
  if (!reply) {
    engine::log::debug("demo host: image receipt refused, it would not come back unchanged: ", logged(address));
    return std::nullopt;
  }
  job.reply = std::move(*reply);
  return job;
}

bool storeImage(const ImageJob& job, const fs::path& documents, engine::ImageTranscoder& transcoder,
                const ImageFetch& fetch) {
  const fs::path out = documents / job.storedName;
  std::error_code error;
  if (fs::is_regular_file(out, error)) return true;  // stored before: files appear only whole
  const auto picture = fetch ? fetch(job.source) : std::nullopt;
  if (!picture || picture->size() > kMaxFetchedBytes) {
    engine::log::debug("demo host: poster ", job.source, " not fetched");
    return false;
  }
  fs::create_directories(documents, error);
  // A picture stored as it is is written whole under its name. One to scale goes to a hidden
  // file first, which the transcoder reads; either way the UI never reads a half-written copy.
  bool stored = false;
  if (job.height) {
    const fs::path fetched = temporaryBeside(out, "fetched");
    stored = writeWhole(fetched, *picture) && transcoder.scaleToHeight(fetched, out, *job.height);
    fs::remove(fetched, error);
  } else {
    stored = writeWhole(out, *picture);
  }
  if (!stored) engine::log::debug("demo host: ", job.storedName, " not stored");
  return stored;
}

// --- The worker -------------------------------------------------------------------------------

ImageWorker::ImageWorker(Work work) : work_(std::move(work)) {}

ImageWorker::~ImageWorker() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

std::shared_future<bool> ImageWorker::enqueue(ImageJob job) {
  std::shared_future<bool> done;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(job), {}});
    done = queue_.back().done.get_future().share();
  }
  if (!thread_.joinable()) {
    thread_ = std::jthread([this](std::stop_token stop) {
      engine::nameThisThread("demo-images");
      run(std::move(stop));
    });
  }
  wake_.notify_one();
  return done;
}

void ImageWorker::run(std::stop_token stop) {
  while (true) {
    Queued queued;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;  // asked to stop
      queued = std::move(queue_.front());
      queue_.pop_front();
    }
    queued.done.set_value(work_(queued.job));
    if (stop.stop_requested()) return;
  }
}

}  // namespace host::demo
