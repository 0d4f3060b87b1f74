#pragma once
// The frame tables of our image sheets, read from assets/sheets.json: for every sheet file
// (each language variant), the rectangle of each frame, counted from 1.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"

namespace engine {

// The file of a sheet in a language variant: ("main", "_eng") gives "main_eng.png".
inline std::string sheetFileName(std::string_view sheet, std::string_view suffix) {
  return std::string(sheet) + std::string(suffix) + ".png";
}

class SheetTable {
 public:
  // Reads the table from JSON text; a table that does not parse is empty.
  static SheetTable fromJson(std::string_view json);
  static SheetTable fromFile(const std::string& path);

  // The rectangle of frame `frame` (from 1) of the sheet file, if the file is a sheet and has it.
  std::optional<Bounds> frame(std::string_view file, int frame) const;
  // Number of frames of the sheet file (0 if it is no sheet).
  int frameCount(std::string_view file) const;
  // The sheet's file name in a language variant ("eng" or "chs"): "splash" -> "splash_eng.png".
  std::string fileFor(std::string_view sheet, std::string_view variant) const;

 private:
  std::map<std::string, std::vector<Bounds>, std::less<>> framesByFile_;
  std::map<std::string, std::map<std::string, std::string>, std::less<>> filesBySheet_;
};

}  // namespace engine
