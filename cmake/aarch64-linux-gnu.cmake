# Cross-building the core for 64-bit ARM with Debian's g++-aarch64-linux-gnu, its tests run
# under qemu-user: `make test-aarch64`.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
# AGG's headers and GoogleTest's sources are the same for every architecture: the host's.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
