# SPDX-FileCopyrightText: the Qo Reverb authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The aarch64 cross build: Debian's cross compiler against the arm64 sysroot that
# cmake/arm64-sysroot.sh unpacks (QO_ARM64_SYSROOT), its programs run through qemu-aarch64 where
# the build or the tests run them. `./qo cross arm64` configures with this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT QO_ARM64_SYSROOT)
  set(QO_ARM64_SYSROOT $ENV{QO_ARM64_SYSROOT})
endif()
if(NOT IS_DIRECTORY "${QO_ARM64_SYSROOT}")
  message(FATAL_ERROR "QO_ARM64_SYSROOT must name the arm64 sysroot (./qo cross arm64 prepares it)")
endif()
# The compiler checks run in projects of their own, which must see the sysroot as well.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QO_ARM64_SYSROOT)
set(CMAKE_SYSROOT ${QO_ARM64_SYSROOT})
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${QO_ARM64_SYSROOT})

# Libraries, headers and packages from the sysroot alone; programs from the machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${QO_ARM64_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${QO_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${QO_ARM64_SYSROOT}/usr/share/pkgconfig")
