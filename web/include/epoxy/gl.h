// The browser build's GL: WebGL 2 is OpenGL ES 3.0, whose functions emscripten links directly
// (the desktop loads them through epoxy).
#pragma once
#include <GLES3/gl3.h>
