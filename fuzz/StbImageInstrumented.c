// The stb_image decoder compiled with the fuzz build's coverage and sanitizers. The program's own
// definitions come before the system library's, so every decode in the target runs this copy.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
