# The game for browsers, built with emscripten through scripts/build-web.sh,
# which makes the libraries below (CMAKE_PREFIX_PATH is their folder).
# Output: index.html, index.js, index.wasm and index.data (the content).

find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
set(web_libraries)
foreach(lib SDL2_mixer SDL2_ttf SDL2_image freetype SDL2)
  find_library(web_${lib} NAMES ${lib} ${lib}-static REQUIRED)
  list(APPEND web_libraries ${web_${lib}})
endforeach()
find_path(web_sdl_include SDL.h PATH_SUFFIXES SDL2 REQUIRED)
add_library(vostrel_web_sdl INTERFACE)
target_include_directories(vostrel_web_sdl INTERFACE ${web_sdl_include})
target_link_libraries(vostrel_web_sdl INTERFACE ${web_libraries})

# Exceptions are caught as on the desktop (the scene data reader relies on it).
add_compile_options(-fexceptions)
# Its libc++ has coroutines only under std::experimental, which clang 14 warns of.
add_compile_options(-Wno-deprecated-experimental-coroutine)

vostrel_library(vostrel_engine DIRS platform platform/scene_data DEPS nlohmann_json::nlohmann_json)
# The desktop's HTTP client (curl) and the desktop services that use it are
# replaced by the page's own in platform/web.
vostrel_library(vostrel_services DIRS platform/sqlite platform/services
  EXCLUDE "/(curl_http_client|desktop_services)\\.cpp$" DEPS vostrel_engine SQLite::SQLite3)
vostrel_library(vostrel_sdl DIRS platform/sdl DEPS vostrel_engine vostrel_web_sdl)
vostrel_library(vostrel_game DIRS core rooms interaction hints minigames ending presentation DEPS vostrel_engine)
vostrel_library(vostrel_web DIRS platform/web DEPS vostrel_services)

add_executable(vostrel_page app/web_main.cpp)
target_link_libraries(vostrel_page PRIVATE vostrel_game vostrel_web vostrel_services vostrel_sdl)
set_target_properties(vostrel_page PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(page_shell ${CMAKE_SOURCE_DIR}/platform/web/shell.html)
file(GLOB_RECURSE page_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET vostrel_page APPEND PROPERTY LINK_DEPENDS ${page_shell} ${page_content}
  ${CMAKE_SOURCE_DIR}/platform/web/web_library.js)
target_link_options(vostrel_page PRIVATE
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  # The saved game's folder lives in IndexedDB.
  -lidbfs.js
  --preload-file ${CMAKE_SOURCE_DIR}/content@/content
  --shell-file ${page_shell}
  # Debian's emscripten has no working HTML minifier.
  -sMINIFY_HTML=0
  # SDL's audio calls library functions that only emscripten's own SDL port
  # names; the page's library names them for ours.
  --js-library ${CMAKE_SOURCE_DIR}/platform/web/web_library.js
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=vostrel_audio_helpers
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString']")

# The installable app's files, the offline worker (platform/web/service_worker.js)
# and compressed copies of the large files, after every link of the page.
set_property(TARGET vostrel_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/service_worker.js)
add_custom_command(TARGET vostrel_page POST_BUILD
  COMMAND node ${CMAKE_SOURCE_DIR}/scripts/web_package.mjs ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
  VERBATIM)
