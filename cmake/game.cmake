# The game on top of trunkline_platform, the same for the desktop and the browser: every
# subsystem folder plus scene data and the command line in one library, and main() in the
# executable.
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  runner/*.cpp frontend/*.cpp services/*.cpp shell/*.cpp levelmode/*.cpp ads/*.cpp
  devtools/*.cpp scenes/*.cpp main/*.cpp)
list(FILTER GAME_SOURCES EXCLUDE REGEX ".*/main/main\\.cpp$")
add_library(trunkline_game STATIC ${GAME_SOURCES})
target_link_libraries(trunkline_game PUBLIC trunkline_platform)

add_executable(trunkline main/main.cpp)
target_link_libraries(trunkline PRIVATE trunkline_game)
