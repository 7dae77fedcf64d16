# tiny-skia is a Rust crate with no C interface: the lab's tiny-skia entries link a small shim
# of ours, built by cargo, offline, against the crate Debian packages (librust-tiny-skia-dev)
# in its crate folder. Where cargo, rustc and the crate are found, this defines the target
# zembrat_tiny_skia and ZEMBRAT_TINY_SKIA_VERSION, the crate's version the shim is pinned to.
#
# Debian's own toolchain is preferred to one in the PATH (rustup's), so that the build is the
# same as on a fresh machine; rustc is taken from cargo's folder, so that the two match.

set(ZEMBRAT_CRATE_FOLDER /usr/share/cargo/registry
    CACHE PATH "A folder of Rust crates, as Debian packages them, that cargo builds from offline")
find_program(ZEMBRAT_CARGO cargo HINTS /usr/bin)

function(zembrat_find_tiny_skia)
  file(GLOB crates LIST_DIRECTORIES true "${ZEMBRAT_CRATE_FOLDER}/tiny-skia-[0-9]*")
  if(NOT ZEMBRAT_CARGO OR NOT crates OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  get_filename_component(toolchain ${ZEMBRAT_CARGO} DIRECTORY)
  find_program(ZEMBRAT_RUSTC rustc HINTS ${toolchain} NO_DEFAULT_PATH)
  if(NOT ZEMBRAT_RUSTC)
    return()
  endif()
  list(SORT crates COMPARE NATURAL)
  list(GET crates -1 crate)
  string(REGEX REPLACE ".*/tiny-skia-" "" ZEMBRAT_TINY_SKIA_VERSION ${crate})
  set(ZEMBRAT_TINY_SKIA_VERSION ${ZEMBRAT_TINY_SKIA_VERSION} PARENT_SCOPE)

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/tiny_skia)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/tiny_skia/Cargo.toml.in ${dir}/Cargo.toml @ONLY)
  file(WRITE ${dir}/cargo-home/config.toml
       "[source.crates-io]\nreplace-with = \"packaged\"\n"
       "[source.packaged]\ndirectory = \"${ZEMBRAT_CRATE_FOLDER}\"\n")
  set(library ${dir}/target/release/libzembrat_tiny_skia.a)
  add_custom_command(
    OUTPUT ${library}
    COMMAND ${CMAKE_COMMAND} -E env CARGO_HOME=${dir}/cargo-home RUSTC=${ZEMBRAT_RUSTC}
            ${ZEMBRAT_CARGO} build --offline --release --quiet --manifest-path ${dir}/Cargo.toml
            --target-dir ${dir}/target
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tiny_skia/lib.rs ${dir}/Cargo.toml
    COMMENT "Building the tiny-skia shim with cargo, offline"
    VERBATIM)
  add_custom_target(zembrat_tiny_skia_shim DEPENDS ${library})
  # What a Rust static library needs of the system besides (rustc --print native-static-libs).
  find_package(Threads REQUIRED)
  add_library(zembrat_tiny_skia INTERFACE)
  target_link_libraries(zembrat_tiny_skia INTERFACE ${library} Threads::Threads ${CMAKE_DL_LIBS}
                                                    m)
  add_dependencies(zembrat_tiny_skia zembrat_tiny_skia_shim)
endfunction()
