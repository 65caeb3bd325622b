#pragma once
// Writes what a renderer has drawn so far (its whole output, window or offscreen) as a PNG.

#include <filesystem>
#include <string>

struct SDL_Renderer;

namespace farmsdl {

// False, with the reason in `problem`, when the pixels cannot be read or the file not written.
bool saveScreenshot(SDL_Renderer& renderer, const std::filesystem::path& file, std::string& problem);

} // namespace farmsdl
