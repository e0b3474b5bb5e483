// screenshot_check FILE.png [MIN_COLOURS]: exit 0 when the picture is not blank, that is when it
// has at least MIN_COLOURS (default 16) distinct colours and no colour covers 97 % of it.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <unordered_map>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: screenshot_check FILE.png [MIN_COLOURS]\n");
    return 2;
  }
  const int minimum = argc > 2 ? std::atoi(argv[2]) : 16;
  SDL_Surface* loaded = IMG_Load(argv[1]);
  if (!loaded) {
    std::printf("%s: cannot read: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // Colours to 4 bits a channel, so that smooth shading does not count every shade.
  std::unordered_map<Uint32, long> counts;
  const auto* bytes = static_cast<const Uint8*>(picture->pixels);
  for (int y = 0; y < picture->h; ++y)
    for (int x = 0; x < picture->w; ++x) {
      const Uint8* p = bytes + y * picture->pitch + x * 4;
      ++counts[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
    }
  long largest = 0;
  for (const auto& [colour, count] : counts) largest = std::max(largest, count);
  const double share = static_cast<double>(largest) / (static_cast<double>(picture->w) * picture->h);
  std::printf("%s: %dx%d, %zu colours, the commonest covers %.1f %%\n", argv[1], picture->w, picture->h, counts.size(),
              share * 100);
  SDL_FreeSurface(picture);
  return static_cast<int>(counts.size()) >= minimum && share < 0.97 ? 0 : 1;
}
