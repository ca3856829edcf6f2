# The browser build (the `web` preset, Emscripten): soary.html, soary.js, soary.wasm and
# soary.data, the assets and build settings packed at the paths the desktop build reads.
# The libraries come from tools/web_deps.sh, installed in SOARY_WEB_PREFIX.

set(SOARY_WEB_PREFIX "$ENV{HOME}/.cache/soary-web/prefix" CACHE PATH
  "Where tools/web_deps.sh installed the libraries built for the browser")
if(NOT EXISTS "${SOARY_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "No libraries built for the browser in ${SOARY_WEB_PREFIX}: run tools/web_deps.sh")
endif()
# Emscripten's toolchain looks for packages only under its find roots.
list(PREPEND CMAKE_FIND_ROOT_PATH "${SOARY_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${SOARY_WEB_PREFIX}")

# Built static, the SDL libraries name their targets NAME-static.
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  find_package(${lib} REQUIRED)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()

# The code catches exceptions (JSON parsing, coroutines); Emscripten only throws them unless told.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# -Wno-restrict is GCC's alone.
add_compile_options(-Wno-unknown-warning-option)
# clang 14 finds the coroutine support of Emscripten's libc++ only under std::experimental.
add_compile_options(-Wno-deprecated-experimental-coroutine)

function(soary_web_executable target)
  set(web ${CMAKE_SOURCE_DIR}/app/web)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    --shell-file ${web}/soary.html
    --pre-js ${web}/pre.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@${CMAKE_SOURCE_DIR}/assets"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/config@${CMAKE_SOURCE_DIR}/config"
    -lidbfs.js
    -sMINIFY_HTML=0  # Debian's emcc 3.1.6 calls htmlmin wrongly
    # What SDL's audio and timers call in the page (its own port adds the same), from a file
    # as the names begin with $.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library_funcs.txt
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
    -sMIN_WEBGL_VERSION=1
    -sMAX_WEBGL_VERSION=2)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${web}/soary.html ${web}/pre.js ${web}/library_funcs.txt)
endfunction()
