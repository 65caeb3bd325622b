#pragma once
// The player's window: resizable, sharp on high-DPI screens, with an accelerated renderer that
// waits for the display's refresh, else SDL's software renderer. The window opens at once; its
// renderer, which takes most of a launch's time, is started after it, so that other work can be
// done while it starts.

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace farmsdl {

struct Size {
    int width = 0;
    int height = 0;
};

class Window {
public:
    // Nothing, with SDL's reason in `problem`, when the window does not open.
    static std::unique_ptr<Window> open(const std::string& title, Size points, std::string& problem);
    // False, with SDL's reason in `problem`, when neither renderer can be made.
    bool startRenderer(std::string& problem);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window& window() { return *window_; }
    SDL_Renderer& renderer() { return *renderer_; }
    // In points, as mouse positions come.
    Size size() const;
    // In pixels, as the picture is drawn: larger than size() on high-DPI screens. Before the
    // renderer starts, the window's own size in pixels.
    Size outputSize() const;
    bool minimised() const;

private:
    explicit Window(SDL_Window* window) : window_(window) {}

    SDL_Window* window_;
    SDL_Renderer* renderer_ = nullptr;
};

} // namespace farmsdl
