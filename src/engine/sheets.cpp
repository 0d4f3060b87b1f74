/*
 * Parses the JSON description of the image sheets into two maps and answers lookups from them. One
 * pass fills both, so a file name stored for a sheet variant also has its frame list. Input that
 * cannot be read is logged and gives an empty table, whose lookups answer with no frame, a count
 * of 0 or a composed file name.
 */
#include "engine/sheets.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log.h"

namespace engine {

SheetTable SheetTable::fromJson(std::string_view json) {
  SheetTable table;
  // With exceptions switched off, malformed text comes back as a discarded value, which the next
  // check catches.
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("sheets") || !doc["sheets"].is_object()) {
    log::warn("sheet table does not parse");
    return table;
  }
  for (const auto& [sheet, desc] : doc["sheets"].items()) {
    if (!desc.is_object()) continue;
    std::vector<Bounds> frames;
    for (const auto& f : desc.value("frames", nlohmann::json::array())) {
      if (!f.is_object()) continue;
      frames.push_back({f.value("x", 0.0), f.value("y", 0.0), f.value("w", 0.0), f.value("h", 0.0)});
    }
    const auto files = desc.value("files", nlohmann::json::object());
    for (const auto& [variant, file] : files.items()) {
      if (!file.is_string()) continue;
      // The variants of a sheet share one frame list, copied under each file name.
      table.framesByFile_[file.get<std::string>()] = frames;
      table.filesBySheet_[sheet][variant] = file.get<std::string>();
    }
  }
  return table;
}

SheetTable SheetTable::fromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::warn("sheet table not found: ", path);
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return fromJson(text.str());
}

std::optional<Bounds> SheetTable::frame(std::string_view file, int frame) const {
  auto it = framesByFile_.find(file);
  // Testing for less than 1 first keeps a negative number from turning huge in the cast. With 3
  // frames, 1 to 3 are valid.
  if (it == framesByFile_.end() || frame < 1 || static_cast<size_t>(frame) > it->second.size()) return std::nullopt;
  return it->second[static_cast<size_t>(frame) - 1];
}

int SheetTable::frameCount(std::string_view file) const {
  auto it = framesByFile_.find(file);
  return it == framesByFile_.end() ? 0 : static_cast<int>(it->second.size());
}

std::string SheetTable::fileFor(std::string_view sheet, std::string_view variant) const {
  auto it = filesBySheet_.find(sheet);
  if (it == filesBySheet_.end()) return std::string(sheet) + "_" + std::string(variant) + ".png";
  auto v = it->second.find(std::string(variant));
  if (v != it->second.end()) return v->second;
  // An unknown variant falls back to the first in key order: "chs" before "eng".
  if (!it->second.empty()) return it->second.begin()->second;
  return std::string(sheet) + ".png";
}

}  // namespace engine
