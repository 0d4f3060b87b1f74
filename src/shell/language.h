#pragma once
// The host's language code selects the texts and the variant of localised image sheets.
#include <string>
#include <string_view>

#include "engine/sheets.h"

namespace shell {

inline bool isChinese(std::string_view language) { return language == "CHN"; }
// "_chs" for Chinese, "_eng" for everything else.
inline std::string sheetSuffix(std::string_view language) { return isChinese(language) ? "_chs" : "_eng"; }
// The localised sheet's file name: ("splash", "CHN") gives "splash_chs.png".
inline std::string sheetFile(std::string_view sheet, std::string_view language) {
  return engine::sheetFileName(sheet, sheetSuffix(language));
}

}  // namespace shell
