# The browser build: the game for WebGL 2 with Debian's emscripten (configured by
# scripts/web.sh through emcmake). The libraries come prebuilt from TRUNKLINE_WEB_DEPS
# (include/, lib/); the header-only ones from their Debian -dev packages' own folders, never
# the whole /usr/include, whose host headers must not reach the wasm build.
if(NOT TRUNKLINE_WEB_DEPS)
  message(FATAL_ERROR "The web build needs -DTRUNKLINE_WEB_DEPS=<folder of the built libraries> (scripts/web.sh)")
endif()
set(deps ${TRUNKLINE_WEB_DEPS})
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

# <nlohmann/...> and <glm/...> through a folder that holds only those two.
set(headers ${CMAKE_BINARY_DIR}/headers)
file(MAKE_DIRECTORY ${headers})
foreach(dir nlohmann glm)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/install-deps.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${headers}/${dir} SYMBOLIC)
endforeach()

# Debian's clang 14 and libc++ 13: coroutines need tail calls, and libc++'s are the old
# experimental ones (platform/core/web_compat.h, put in front of every file, and the stand-in
# headers in web/include). Exceptions are on so that a malformed asset is caught as on the
# desktop. -Os: clang 14's coroutine pass crashes at -O2 on two of the game's files.
# clang also flags references kept for later use, which gcc (the desktop build) allows.
set(web_compile -Os -mtail-call -fexceptions -Wno-deprecated-experimental-coroutine
  -Wno-unused-private-field)
add_compile_options(${web_compile})

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*.cpp)
add_library(trunkline_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(trunkline_platform BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/web/include)
target_include_directories(trunkline_platform PUBLIC ${CMAKE_SOURCE_DIR})
# The libraries' headers are not ours to warn about.
target_include_directories(trunkline_platform SYSTEM PUBLIC ${headers} ${deps}/include
  ${deps}/include/bullet)
target_include_directories(trunkline_platform SYSTEM PRIVATE ${deps}/include/SDL2
  ${deps}/include/imgui /usr/include/stb)
target_compile_options(trunkline_platform PUBLIC
  "SHELL:-include ${CMAKE_SOURCE_DIR}/platform/core/web_compat.h")
target_link_libraries(trunkline_platform PUBLIC
  ${deps}/lib/libBulletDynamics.a ${deps}/lib/libBulletCollision.a ${deps}/lib/libLinearMath.a
  ${deps}/lib/libsqlite3.a ${deps}/lib/libimgui.a ${deps}/lib/libSDL2.a)
# Resources are preloaded at /resources, beside the page's executable folder (/), where the
# desktop's lookup finds them; the font at the same path as on the desktop.
target_compile_definitions(trunkline_platform PUBLIC
  TRUNKLINE_DEFAULT_FONT="${font}"
  TRUNKLINE_VERSION="${PROJECT_VERSION}")

include(${CMAKE_SOURCE_DIR}/cmake/game.cmake)
set_target_properties(trunkline PROPERTIES SUFFIX ".html")
set(web ${CMAKE_SOURCE_DIR}/web)
set_property(TARGET trunkline APPEND PROPERTY LINK_DEPENDS
  ${web}/shell.html ${web}/pre.js ${web}/library-funcs.txt)
target_link_options(trunkline PRIVATE
  -Os -mtail-call -fexceptions
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  # SDL's audio resumes the browser's audio context on the first tap through the two JS
  # functions listed there (a file: CMake cannot pass a '$' through to the link line).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-funcs.txt
  -lidbfs.js
  "SHELL:--shell-file ${web}/shell.html" "SHELL:--pre-js ${web}/pre.js" -sMINIFY_HTML=0
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources@/resources"
  "SHELL:--preload-file ${font}@${font}")
