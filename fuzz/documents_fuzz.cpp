// Fuzz target for the resolution of host-named files in the documents folder
// (engine/sdl/documents.h). The folder is a scratch folder holding a file, a sub-folder and
// symbolic links that lead out of it, back into it and round in a loop. Whatever the name, a
// path that comes out is a plain name's path strictly inside the folder, fully resolved.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/log.h"
#include "engine/sdl/documents.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

fs::path gRoot;  // canonical; made once per run

void removeRoot() {
  std::error_code error;
  fs::remove_all(gRoot.parent_path(), error);
}

void makeRoot() {
  const fs::path scratch = fs::temp_directory_path() / ("gc_documents_fuzz_" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch / "outside");
  fs::create_directories(scratch / "documents" / "inner");
  gRoot = fs::canonical(scratch / "documents");
  std::ofstream(gRoot / "poster.png") << "png";
  std::ofstream(gRoot / "inner" / "poster.jpg") << "jpg";
  fs::create_directory_symlink("../outside", gRoot / "out");
  fs::create_directory_symlink("/", gRoot / "top");
  fs::create_directory_symlink("inner", gRoot / "alias");
  fs::create_symlink("loop", gRoot / "loop");
  fs::create_symlink("inner/../../outside/x", gRoot / "sneaky");
  std::atexit(removeRoot);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setLevel(engine::log::Level::debug);
  makeRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(bytes), size);
  const auto path = engine::sdl::resolveInside(gRoot, name);
  if (!path) return 0;
  fuzzing::require(engine::sdl::isPlainRelativeName(name), "only plain names resolve");
  const std::string text = path->string();
  const std::string prefix = gRoot.string() + "/";
  fuzzing::require(text.size() > prefix.size() && text.starts_with(prefix), "a resolved path lies strictly inside the folder");
  for (const fs::path& part : path->lexically_relative(gRoot)) {
    fuzzing::require(part != "." && part != ".." && !part.empty(), "a resolved path has plain components only");
  }
  std::error_code error;
  fuzzing::require(fs::weakly_canonical(*path, error) == *path && !error, "a resolved path is fully resolved");
  return 0;
}
