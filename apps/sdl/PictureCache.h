#pragma once
// Textures of the sprites' art files for one SDL renderer. SVG is rasterised at the size it is
// drawn, rounded up to half-octave steps so that an item growing or shrinking is not
// rasterised again every frame; PNG is used as it is. A picture that fails to load is reported
// once and then drawn as nothing. Pictures without a see-through pixel are marked opaque, so
// that they can be copied instead of blended, and pictures of one colour are marked so that they can
// be filled. Pixels made at run time (a sprite's texture) are
// uploaded once per revision and let go once their texture is gone. The vector art a frame
// needs anew is rasterised side by side before the frame is drawn, and may be kept on disk for
// the next run.

#include "RasterStore.h"

#include "platform/base/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/Sprite.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace farmsdl {

struct Picture {
    SDL_Texture* texture = nullptr; // null: it does not load
    bool opaque = false;
    // ARGB, when every pixel is this one colour (a cover): such a picture is drawn as a fill.
    std::optional<std::uint32_t> oneColour;
};

class PictureCache {
public:
    PictureCache(SDL_Renderer& renderer, platform::Log& log);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture for drawing at `pictureScale` screen pixels per picture pixel.
    Picture picture(const platform::Sprite& sprite, float pictureScale);
    SDL_Texture* texture(const platform::Sprite& sprite, float pictureScale) {
        return picture(sprite, pictureScale).texture;
    }

    // Rasterises the vector art the list needs and the cache lacks on several threads at once and
    // makes its textures; a picture that fails is still reported when it is first asked for.
    void prepare(const platform::DrawList& list);

    // The raster scale a picture drawn at `pictureScale` is made at: the next half-octave step.
    static float rasterScale(float pictureScale);
    std::size_t size() const { return pictures_.size(); }
    std::size_t uploads() const { return uploads_.size(); }

    // Vector art is looked for in `folder` before it is rasterised, and kept there after.
    void keepRastersIn(const std::filesystem::path& folder);

    // Once a frame: the uploads of textures no one holds any more go.
    void endFrame();

private:
    struct Upload {
        std::weak_ptr<const platform::Texture> texture;
        std::uint64_t revision = 0;
        Picture picture;
    };

    struct FreeSurface {
        void operator()(SDL_Surface* surface) const;
    };
    // What a picture file became before it is a texture: its pixels, or why there are none.
    struct Raster {
        std::unique_ptr<SDL_Surface, FreeSurface> surface;
        bool ready = false; // in the renderer's format, its edges made, `opaque` known
        bool opaque = false;
        std::string error;
    };

    // Width and height of vector art rasterised at `scale`, within the renderer's largest texture.
    std::pair<int, int> svgSize(const platform::Sprite& sprite, float scale) const;
    // Reads and rasterises on whichever thread calls it: no renderer, only a new surface.
    static Raster rasteriseSvg(const std::string& file, std::pair<int, int> size, const RasterStore* store);
    Raster loaded(const std::string& file, const platform::Sprite& sprite, bool svg, int step) const;
    Picture textureOf(const Raster& raster);
    Picture made(const platform::Sprite& sprite, Raster raster);
    Picture uploaded(const std::shared_ptr<const platform::Texture>& texture);
    Picture upload(const platform::Texture& texture);

    SDL_Renderer& renderer_;
    platform::Log& log_;
    std::map<std::pair<std::string, int>, Picture> pictures_; // by (file, step)
    std::map<std::pair<std::string, int>, Raster> rasters_;   // made ahead of their first use
    std::map<std::uint64_t, Upload> uploads_;                 // by texture id
    std::optional<RasterStore> store_;
};

} // namespace farmsdl
