// The window: the visible image in an RGB888 streaming texture, scaled by a whole
// number with nearest-neighbour sampling (or, with --fill, to any size: widened by a whole
// number first, then smoothed, so that every PC pixel keeps a sharp edge). SDL's renderers
// take no 8-bit palettised texture, so the host turns the card's pixel values into colours
// itself, and only in the rows that changed since the last picture (shown_picture.h).
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "desktop.h"
#include "shown_picture.h"
#include "window_scale.h"

namespace {

SDL_Window* Window = nullptr;
SDL_Renderer* Renderer = nullptr;
SDL_Texture* Texture = nullptr;
SDL_Texture* Widened = nullptr;  // --fill: the picture at a whole-number scale, smoothed from
int WidenedScale = 0;
bool Fill = false;
bool Painted = false;          // the texture holds a picture
bool KeepsItsPicture = false;  // software renderer: the window surface survives a present

// The scale that fits the window's display, from its usable area in physical pixels: the
// programs are DPI-aware (windows/brickyard.manifest and SDL's hint in main), so Windows
// neither stretches the window nor reports a scaled-down screen.
int FittingScale() {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(Window));
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
  DisplayRoom room;
  room.usableWidth = usable.w;
  room.usableHeight = usable.h;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(Window, &top, &left, &bottom, &right) == 0) {
    room.frameWidth = left + right;
    room.frameHeight = top + bottom;
  }
  float dpi = 0;
  if (SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0) room.dpi = dpi;
  return WindowScale(room);
}

// Whole-number scales while the picture fits at 1; smaller (a window manager that ignores
// the minimum size), the whole picture scaled down instead of a part of it cut off.
// Only a change is handed to the renderer, which lays its picture out again for it.
void FitPicture() {
  int width = 0, height = 0;
  if (Renderer == nullptr) return;
  SDL_GetWindowSizeInPixels(Window, &width, &height);
  const bool whole = !Fill && WholeScaleWithin(width, height) >= 1;
  if ((SDL_RenderGetIntegerScale(Renderer) == SDL_TRUE) != whole) {
    SDL_RenderSetIntegerScale(Renderer, whole ? SDL_TRUE : SDL_FALSE);
  }
}

// --fill: the rectangle the picture fills, aspect kept, and the whole-number widening it is
// smoothed from (the next whole number above its scale, so that it is only ever shrunk).
void DrawFilled() {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(Renderer, &width, &height) != 0) return;
  const float scale = std::min(static_cast<float>(width) / pc::kScreenWidth,
                               static_cast<float>(height) / pc::kScreenHeight);
  const int widen = std::clamp(static_cast<int>(std::ceil(scale - 0.001f)), 1, 8);
  if (Widened == nullptr || WidenedScale != widen) {
    if (Widened != nullptr) SDL_DestroyTexture(Widened);
    Widened = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                pc::kScreenWidth * widen, pc::kScreenHeight * widen);
    WidenedScale = widen;
    if (Widened != nullptr) SDL_SetTextureScaleMode(Widened, SDL_ScaleModeLinear);
  }
  const int shownWidth = static_cast<int>(std::lround(pc::kScreenWidth * scale));
  const int shownHeight = static_cast<int>(std::lround(pc::kScreenHeight * scale));
  const SDL_Rect shown{(width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth,
                       shownHeight};
  if (Widened == nullptr || SDL_SetRenderTarget(Renderer, Widened) != 0) {
    SDL_RenderCopy(Renderer, Texture, nullptr, &shown);  // no render targets: unsmoothed
    return;
  }
  SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
  SDL_SetRenderTarget(Renderer, nullptr);
  SDL_RenderCopy(Renderer, Widened, nullptr, &shown);
}

// OpenGL drawn by the CPU (Mesa's llvmpipe and softpipe, as under Xvfb) costs several
// times what SDL's own software renderer does for one scaled picture.
bool RenderedByCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const auto* name =
      getString != nullptr ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
  if (name == nullptr) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (std::strstr(name, software) != nullptr) return true;
  }
  return false;
}

SDL_Renderer* CreateRenderer() {
  SDL_Renderer* renderer = SDL_CreateRenderer(Window, -1, 0);
  if (renderer == nullptr || !RenderedByCpu(renderer) ||
      SDL_getenv("SDL_RENDER_DRIVER") != nullptr) {
    return renderer;
  }
  SDL_DestroyRenderer(renderer);
  // The software renderer would otherwise hand its window surface to OpenGL again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
}

void UpdateCursor() {
  const bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_ShowCursor(full ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace

bool OpenWindow(int scale, bool fullScreen, bool fill, std::string* error) {
  Fill = fill;
  // A scale to choose: made hidden at 1 first, so that its borders are known.
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (scale == 0) {
    Window = SDL_CreateWindow("Brickyard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              pc::kScreenWidth, pc::kScreenHeight, flags | SDL_WINDOW_HIDDEN);
    if (Window != nullptr) scale = FittingScale();
    if (Window != nullptr) SDL_DestroyWindow(Window);
  }
  Window = SDL_CreateWindow("Brickyard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            pc::kScreenWidth * std::max(scale, 1),
                            pc::kScreenHeight * std::max(scale, 1), flags);
  if (Window != nullptr) Renderer = CreateRenderer();
  if (Renderer != nullptr) {
    if (!Fill) SDL_RenderSetLogicalSize(Renderer, pc::kScreenWidth, pc::kScreenHeight);
    FitPicture();
    // Sampling is fixed when a texture is made, so the hint goes first.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                pc::kScreenWidth, pc::kScreenHeight);
  }
  SDL_RendererInfo info;
  KeepsItsPicture = !Fill && Renderer != nullptr && SDL_GetRendererInfo(Renderer, &info) == 0 &&
                    (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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

SDL_Window* SdlWindow() { return Window; }

void ShowPicture() {
  if (Texture == nullptr) return;
  const std::vector<RowSpan>& changed = TakeShownPicture();
  if (changed.empty()) return;
  for (const RowSpan& span : changed) {
    const SDL_Rect rows{0, span.top, pc::kScreenWidth, span.bottom - span.top};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Texture, &rows, &pixels, &pitch) != 0) {
      ForgetShownPicture();  // shown at the next refresh instead
      return;
    }
    ShownRows(span, PixelOrder::Argb, static_cast<uint32_t*>(pixels),
              static_cast<size_t>(pitch) / 4);
    SDL_UnlockTexture(Texture);
  }
  if (!Painted || !KeepsItsPicture) {
    Painted = true;
    RepaintWindow();
    return;
  }
  // The rest of the window still shows the previous picture: scale only the new rows.
  // The software renderer presents by handing its whole window surface to the display
  // (SDL_UpdateWindowSurface); only the rows drawn anew are handed over here.
  SDL_Rect viewport;
  float scaleX, scaleY;
  int width, height;
  SDL_RenderGetViewport(Renderer, &viewport);
  SDL_RenderGetScale(Renderer, &scaleX, &scaleY);
  if (SDL_GetRendererOutputSize(Renderer, &width, &height) != 0) width = height = 0;
  static std::vector<SDL_Rect> parts;
  parts.clear();
  for (const RowSpan& span : changed) {
    const SDL_Rect rows{0, span.top, pc::kScreenWidth, span.bottom - span.top};
    SDL_RenderCopy(Renderer, Texture, &rows, &rows);
    const int top = std::max(0, static_cast<int>(std::floor((viewport.y + span.top) * scaleY)));
    const int bottom =
        std::min(height, static_cast<int>(std::ceil((viewport.y + span.bottom) * scaleY)));
    if (top < bottom) parts.push_back({0, top, width, bottom - top});
  }
  SDL_RenderFlush(Renderer);
  if (SDL_UpdateWindowSurfaceRects(Window, parts.data(), static_cast<int>(parts.size())) != 0) {
    RepaintWindow();  // the surface went with a resize: the whole window from the texture
  }
}

void RepaintWindow() {
  if (Renderer == nullptr) return;
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  if (Painted && Fill) DrawFilled();
  if (Painted && !Fill) SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
  SDL_RenderPresent(Renderer);
}

void WindowResized() {
  if (Window == nullptr) return;
  // Kept at the size of the whole picture where the window manager did not hold it there.
  int width = 0, height = 0;
  SDL_GetWindowSize(Window, &width, &height);
  const bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!full && (width < pc::kScreenWidth || height < pc::kScreenHeight)) {
    SDL_SetWindowSize(Window, std::max(width, pc::kScreenWidth),
                      std::max(height, pc::kScreenHeight));
  }
  FitPicture();
  RepaintWindow();
}

void ToggleFullScreen() {
  if (Window == nullptr) return;
  const bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdateCursor();
  FitPicture();
  RepaintWindow();
}

void CloseWindow() {
  if (Window == nullptr) return;
  SDL_StopTextInput();
  if (Texture != nullptr) SDL_DestroyTexture(Texture);
  if (Widened != nullptr) SDL_DestroyTexture(Widened);
  if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
  SDL_DestroyWindow(Window);
  Texture = nullptr;
  Widened = nullptr;
  WidenedScale = 0;
  Renderer = nullptr;
  Window = nullptr;
  Painted = false;
  ForgetShownPicture();
  SDL_ShowCursor(SDL_ENABLE);
}

void SetWindowTitle(const std::string& title) {
  if (Window != nullptr) SDL_SetWindowTitle(Window, title.c_str());
}

void ShowMessageBox(bool error, const std::string& text) {
  SDL_ShowSimpleMessageBox(error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION, "Brickyard",
                           text.c_str(), Window);
}

int RefreshRateHz() {
  SDL_DisplayMode mode;
  const int display = Window != nullptr ? SDL_GetWindowDisplayIndex(Window) : 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
  return mode.refresh_rate;
}
