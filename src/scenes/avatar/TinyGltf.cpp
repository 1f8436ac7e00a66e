// tinygltf's implementation, built here without its file system (the avatar's reader
// opens files itself, AvatarFile.h) and without image decoding (images are not read).
#include <fstream>  // the header needs it even without its file system

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_FS
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
