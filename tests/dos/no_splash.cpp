// Preloaded into DOSBox 0.74 by dosbox.sh, so that a session starts without
// the emulator's logo. DOSBox draws the logo at every start in a loop that
// reads the clock for 0.6 s on end, a core's worth of CPU for each of the
// suite's sessions; it skips the logo when the logo's surface (640 by 400,
// 32 bits) cannot be made. This refuses that one surface and hands every
// other request to SDL itself. Nothing that DOS runs is touched: the logo is
// drawn before the machine starts.
#include <dlfcn.h>

#include <cstdint>

extern "C" void* SDL_CreateRGBSurface(uint32_t flags, int width, int height, int depth,
                                      uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    if (width == 640 && height == 400 && depth == 32) return nullptr;
    using Create = void* (*)(uint32_t, int, int, int, uint32_t, uint32_t, uint32_t, uint32_t);
    static const Create sdl = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "SDL_CreateRGBSurface"));
    return sdl != nullptr ? sdl(flags, width, height, depth, red, green, blue, alpha) : nullptr;
}
