#pragma once
// What the fuzz targets share: a check that stops the run with a message (libFuzzer then saves
// the input), and the splitting of an input into lines.
#include <sanitizer/common_interface_defs.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

// Stops the run when a property does not hold: the abort is the finding. The message goes out
// on the sanitizers' channel, which fuzz/run.sh keeps when it silences the program's own output.
inline void require(bool holds, const char* what) {
  if (holds) return;
  __sanitizer_report_error_summary(("property broken: " + std::string(what)).c_str());
  std::abort();
}

// The input's lines, without their '\n'.
inline std::vector<std::string_view> lines(std::string_view input) {
  std::vector<std::string_view> out;
  while (!input.empty()) {
    const auto end = input.find('\n');
    out.push_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace fuzzing
