#pragma once
// Keeps every shared library loaded now in memory until the process ends. SDL unloads the GL
// libraries when its video stops, and Mesa's driver goes with them, leaving blocks that only its
// data pointed to: the leak checker would report them, in modules it can no longer name. A test
// that makes a GPU renderer calls this once the renderer stands.
#include <dlfcn.h>
#include <link.h>

namespace testing_support {

inline void pinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace testing_support
