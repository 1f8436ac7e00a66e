#pragma once
#include <cstddef>

namespace Zephron {

// How many GL objects of each kind exist in the current context, found by asking the
// context about each name in turn (names are handed out from the lowest free one, so
// the search stops well past the last name in use). For checks that long sessions do
// not leave GL objects behind; it asks thousands of questions, so not every frame.
struct GlObjectCensus {
    std::size_t buffers = 0, textures = 0, vertexArrays = 0, framebuffers = 0, renderbuffers = 0, programs = 0,
                shaders = 0;

    std::size_t Total() const {
        return buffers + textures + vertexArrays + framebuffers + renderbuffers + programs + shaders;
    }
    static GlObjectCensus Take();
};

}  // namespace Zephron
