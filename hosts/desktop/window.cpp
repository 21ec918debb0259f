// The window: the visible image in an ARGB8888 streaming texture, scaled by a whole
// number with nearest-neighbour sampling. SDL's renderers take no 8-bit palettised
// texture, so the image arrives already through the DAC (pc::VisibleImageArgb).
#include <cstring>
#include <vector>

#include "desktop.h"

namespace {

SDL_Window* Window = nullptr;
SDL_Renderer* Renderer = nullptr;
SDL_Texture* Texture = nullptr;
std::vector<uint32_t> Image(pc::kScreenWidth * pc::kScreenHeight);
std::vector<uint32_t> Shown;  // what the texture holds; empty before the first picture

// 2 where the doubled screen fits the display's usable area, else 1.
int FittingScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return usable.w >= 2 * pc::kScreenWidth && usable.h >= 2 * pc::kScreenHeight ? 2 : 1;
}

void UpdateCursor() {
  const bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_ShowCursor(full ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace

bool OpenWindow(int scale, bool fullScreen, std::string* error) {
  if (scale == 0) scale = FittingScale();
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  Window = SDL_CreateWindow("Brickyard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            pc::kScreenWidth * scale, pc::kScreenHeight * scale, flags);
  if (Window != nullptr) Renderer = SDL_CreateRenderer(Window, -1, 0);
  if (Renderer != nullptr) {
    SDL_RenderSetLogicalSize(Renderer, pc::kScreenWidth, pc::kScreenHeight);
    SDL_RenderSetIntegerScale(Renderer, SDL_TRUE);
    // Sampling is fixed when a texture is made, so the hint goes first.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                pc::kScreenWidth, pc::kScreenHeight);
  }
  if (Texture == nullptr) {
    *error = SDL_GetError();
    CloseWindow();
    return false;
  }
  SDL_SetWindowMinimumSize(Window, pc::kScreenWidth, pc::kScreenHeight);
  UpdateCursor();
  SDL_StartTextInput();
  RepaintWindow();
  return true;
}

bool WindowOpen() { return Window != nullptr; }

void ShowPicture() {
  if (Texture == nullptr) return;
  pc::VisibleImageArgb(Image.data());
  if (Image == Shown) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(Texture, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < pc::kScreenHeight; ++y) {
    std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch,
                &Image[static_cast<size_t>(y) * pc::kScreenWidth], pc::kScreenWidth * 4);
  }
  SDL_UnlockTexture(Texture);
  Shown = Image;
  RepaintWindow();
}

void RepaintWindow() {
  if (Renderer == nullptr) return;
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  if (!Shown.empty()) SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
  SDL_RenderPresent(Renderer);
}

void ToggleFullScreen() {
  if (Window == nullptr) return;
  const bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdateCursor();
  RepaintWindow();
}

void CloseWindow() {
  if (Window == nullptr) return;
  SDL_StopTextInput();
  if (Texture != nullptr) SDL_DestroyTexture(Texture);
  if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
  SDL_DestroyWindow(Window);
  Texture = nullptr;
  Renderer = nullptr;
  Window = nullptr;
  Shown.clear();
  SDL_ShowCursor(SDL_ENABLE);
}

int RefreshRateHz() {
  SDL_DisplayMode mode;
  const int display = Window != nullptr ? SDL_GetWindowDisplayIndex(Window) : 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
  return mode.refresh_rate;
}
