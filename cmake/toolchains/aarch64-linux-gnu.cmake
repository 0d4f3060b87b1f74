# Cross build for 64-bit ARM Linux with Debian's cross compiler (crossbuild-essential-arm64) and
# the arm64 builds of the libraries installed beside the host's (dpkg multiarch: libraries in
# /usr/lib/aarch64-linux-gnu, headers shared in /usr/include). The test programs run under
# qemu-user (qemu-user-static), so ctest works as on the build machine. scripts/cross-arm64.sh
# installs all of it; the arm64 preset uses this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and packages' CMake files of the target only; headers may come from /usr/include.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)

# pkg-config reads the arm64 .pc files, and the architecture-independent ones. (Not within
# CMake's checks of the compiler, which read this file again in folders of their own.)
get_property(gc_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT gc_in_try_compile)
  set(gc_arm64_pkgconfig /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
  # The player library for arm64 comes without its -dev package (which cannot be installed beside
  # the amd64 one): its headers are the amd64 package's, the same for every architecture, and its
  # pkg-config file is written here.
  if(NOT EXISTS /usr/lib/aarch64-linux-gnu/pkgconfig/mpv.pc AND EXISTS /usr/lib/aarch64-linux-gnu/libmpv.so.2
     AND EXISTS /usr/include/mpv/client.h)
    # (and the link name, libmpv.so, beside it).
    set(gc_mpv_pc_dir ${CMAKE_BINARY_DIR}/toolchain-pkgconfig)
    file(MAKE_DIRECTORY ${gc_mpv_pc_dir}/lib)
    file(CREATE_LINK /usr/lib/aarch64-linux-gnu/libmpv.so.2 ${gc_mpv_pc_dir}/lib/libmpv.so SYMBOLIC)
    file(WRITE ${gc_mpv_pc_dir}/mpv.pc
         "Name: mpv\nDescription: mpv client library (arm64, without its -dev package)\nVersion: 0.35.1\n"
         "Cflags:\nLibs: -L${gc_mpv_pc_dir}/lib -lmpv\n")
    string(APPEND gc_arm64_pkgconfig ":${gc_mpv_pc_dir}")
  endif()
  set(ENV{PKG_CONFIG_LIBDIR} ${gc_arm64_pkgconfig})
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# The test programs (and gtest's discovery of their tests) run under user-mode emulation. The
# programs are dynamically linked against the multiarch libraries: qemu's prefix is the root, where
# the arm64 loader (/lib/ld-linux-aarch64.so.1) and libraries are installed.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static;-L;/)
