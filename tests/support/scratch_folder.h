/*
 * Gives a test an empty directory for the lifetime of one object, which creates it when built and
 * deletes it with its contents when destroyed.
 */
#pragma once
// A folder of its own under the system's temporary folder, removed afterwards.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support {

class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> next{0};
    path_ = std::filesystem::temp_directory_path() / ("gc_test_" + std::to_string(::getpid()) + "_" + std::to_string(next++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    // Resolving links needs the folder to exist, so this follows the creation.
    path_ = std::filesystem::canonical(path_);
  }
  ~ScratchFolder() {
    std::error_code error;
    // The overload with an error code reports a failure without throwing out of the destructor.
    std::filesystem::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
