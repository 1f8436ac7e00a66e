#pragma once
// OpenGL ES 3.0 declarations, the one API of the renderer on every platform.
#include <GLES3/gl3.h>
