// Vector art kept on disk between runs: served only for the same file bytes, size and versions,
// pixel for pixel what a fresh raster gives, and a damaged entry is made again.

#include "RasterStore.h"
#include "OffscreenFixture.h"
#include "PictureCache.h"
#include "TestWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace desktop_testing;
using farmsdl::PictureCache;
using farmsdl::RasterStore;
using testing_support::TemporaryFolder;

// Soft edges, a gradient and see-through parts, so that any change of a pixel shows.
const std::string barnSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="61" height="43">)svg"
    R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">)svg"
    R"svg(<stop offset="0" stop-color="#c0392b"/><stop offset="1" stop-color="#f1c40f" stop-opacity="0.4"/>)svg"
    R"svg(</linearGradient></defs><circle cx="30" cy="21" r="19.3" fill="url(#g)"/>)svg"
    R"svg(<path d="M3 40 L30 4 L58 40" stroke="#2c3e50" stroke-width="2.7" fill="none"/></svg>)svg";

// The picture's own pixels, copied without blending onto a canvas of its size.
std::vector<Uint32> pixelsOf(Offscreen& screen, SDL_Texture* texture, int width, int height) {
    // A null texture gives an empty vector, which no real picture of this size does, so callers
    // can tell a failed load from one that is wholly transparent.
    std::vector<Uint32> pixels(std::size_t(width) * std::size_t(height));
    if (!texture)
        return {};
    // With blending off the copy writes colour and alpha as they are stored; blended, see-through
    // pixels would mix with the canvas and their alpha could not be compared.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(&screen.renderer(), texture, nullptr, nullptr);
    // Four bytes a pixel, so a row of 61 takes 244. The null rectangle reads the whole canvas,
    // which therefore must be no larger than width x height or the read runs past the vector.
    SDL_RenderReadPixels(&screen.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return pixels;
}

// The picture of `sprite` at scale 1 from a new cache, kept in `store` if one is given.
std::vector<Uint32> rasterOf(const platform::Sprite& sprite, const std::filesystem::path* store, int width,
                             int height, bool* opaque = nullptr) {
    // Screen and cache are new in each call, so a second call with the same store can get the
    // picture again only from disk or by rastering it. The cache uses the screen's renderer and,
    // declared after it, is destroyed first.
    Offscreen screen(width, height);
    PictureCache cache(screen.renderer(), screen.log);
    if (store)
        cache.keepRastersIn(*store);
    const farmsdl::Picture picture = cache.picture(sprite, 1.0f);
    if (opaque)
        *opaque = picture.opaque;
    // This holds for the damaged entries below as well: they have to be dealt with without a line
    // being collected here.
    EXPECT_TRUE(screen.lines.lines.empty());
    return pixelsOf(screen, picture.texture, width, height);
}

std::size_t entriesIn(const std::filesystem::path& folder) {
    // The overload with an error code reports a missing folder as false instead of throwing, so a
    // store that was never written counts as 0 entries.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return 0;
    std::size_t count = 0;
    // The comparison adds 1 for a match and 0 otherwise; files with another extension are not
    // counted.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().extension() == ".raster";
    return count;
}

TEST(RasterStoreTest, KeptPixelsAreThoseOfAFreshRaster) {
    TemporaryFolder folder;
    const platform::Sprite barn = spriteOf(folder.write("barn.svg", barnSvg), {61, 43});
    const std::filesystem::path store = folder.path() / "cache";

    // Starts as true, the opposite of what is expected, so the check for false further down also
    // proves that the value was written.
    bool freshOpaque = true;
    const std::vector<Uint32> fresh = rasterOf(barn, nullptr, 61, 43, &freshOpaque);
    ASSERT_EQ(fresh.size(), 61u * 43u);
    EXPECT_EQ(entriesIn(store), 0u);

    bool coldOpaque = true, warmOpaque = true;
    EXPECT_EQ(rasterOf(barn, &store, 61, 43, &coldOpaque), fresh) << "made and kept";
    EXPECT_EQ(entriesIn(store), 1u);
    // The same call as the one before, now with an entry on disk. The count staying at 1 shows
    // that both runs arrived at the same key.
    EXPECT_EQ(rasterOf(barn, &store, 61, 43, &warmOpaque), fresh) << "served from the store";
    EXPECT_EQ(entriesIn(store), 1u);
    EXPECT_FALSE(freshOpaque);
    EXPECT_EQ(coldOpaque, freshOpaque);
    EXPECT_EQ(warmOpaque, freshOpaque);

    // Opaque art has its rim made solid before it is kept; the kept one must say so too.
    const platform::Sprite wall = spriteOf(
        folder.write("wall.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="9.5" height="7.5">)"
                                 R"(<rect width="9.5" height="7.5" fill="#8e6e53"/></svg>)"),
        {9.5f, 7.5f});
    // Fills the store, so that the next call finds an entry. The art of 9.5 x 7.5 is read on a
    // canvas rounded up to 10 x 8.
    rasterOf(wall, &store, 10, 8);
    bool opaque = false;
    EXPECT_EQ(rasterOf(wall, &store, 10, 8, &opaque), rasterOf(wall, nullptr, 10, 8));
    EXPECT_TRUE(opaque);
}

TEST(RasterStoreTest, AnEntryIsServedForItsOwnBytesAndSizeOnly) {
    TemporaryFolder folder;
    const std::filesystem::path store = folder.path() / "cache";
    const auto file = folder.write("pond.svg", barnSvg);
    const platform::Sprite pond = spriteOf(file, {61, 43});
    rasterOf(pond, &store, 61, 43);

    // An entry of red for exactly these bytes at this size shows that the store is read at all.
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 61, 43, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(red);
    SDL_FillRect(red, nullptr, 0xFFFF0000u);
    // Takes the place of the entry the call above has just made, as the key comes from the same
    // bytes and size. The surface stays the test's own to free.
    RasterStore(store).keep(RasterStore::keyOf(barnSvg, {61, 43}), *red, true);
    SDL_FreeSurface(red);
    EXPECT_EQ(rasterOf(pond, &store, 61, 43), std::vector<Uint32>(61u * 43u, 0xFFFF0000u));

    struct Case {
        const char* what;
        std::string bytes;
        platform::Vec2 size;
    };
    // The first change swaps 7 characters for 7, so comparing lengths would miss it; the second
    // turns 8 into 5. The last keeps the bytes of the red entry and differs from it in size alone,
    // with 30.5 x 21.5 read on a canvas of 31 x 22.
    const Case cases[] = {
        {"the file changed, of the same length",
         std::string(barnSvg).replace(barnSvg.find("#c0392b"), 7, "#2980b9"),
         {61, 43}},
        {"the file changed, its length too",
         std::string(barnSvg).replace(barnSvg.find("r=\"19.3\""), 8, "r=\"9\""),
         {61, 43}},
        {"another size", barnSvg, {30.5f, 21.5f}},
    };
    for (const Case& c : cases) {
        // The path stays the same while the content changes, so a store that went by file name
        // would answer with red. The temporary stream closes at the end of the statement, before
        // the file is read.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        const int width = int(std::ceil(c.size.x)), height = int(std::ceil(c.size.y));
        const platform::Sprite changed = spriteOf(file, c.size);
        const std::vector<Uint32> fresh = rasterOf(changed, nullptr, width, height);
        ASSERT_FALSE(fresh.empty()) << c.what;
        // The first call finds no entry of its own and makes one; the second reads that one back.
        EXPECT_EQ(rasterOf(changed, &store, width, height), fresh) << c.what;
        EXPECT_EQ(rasterOf(changed, &store, width, height), fresh) << c.what << ", kept";
    }
}

TEST(RasterStoreTest, ADamagedEntryIsMadeAgainAndReplaced) {
    TemporaryFolder folder;
    const std::filesystem::path store = folder.path() / "cache";
    const platform::Sprite barn = spriteOf(folder.write("barn.svg", barnSvg), {61, 43});
    const std::vector<Uint32> fresh = rasterOf(barn, nullptr, 61, 43);
    // Worked out from the key, so the damage below hits the very file that the cache will look
    // for.
    const std::filesystem::path entry = RasterStore(store).fileOf(RasterStore::keyOf(barnSvg, {61, 43}));

    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*damage)(const std::filesystem::path&);
    };
    const Case cases[] = {
        {"cut short", [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 100); }},
        {"emptied", [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 0); }},
        {"grown", [](const std::filesystem::path& file) { std::ofstream(file, std::ios::app) << "more"; }},
        {"its header overwritten",
         [](const std::filesystem::path& file) {
             // Opening for both reading and writing does not truncate, so these 18 characters
             // replace the start of a longer file and leave its length as it was. A check of the
             // size alone would not notice.
             std::fstream(file, std::ios::in | std::ios::out | std::ios::binary) << "not a raster entry";
         }},
        {"a folder in its place",
         [](const std::filesystem::path& file) {
             // The file has to go first, because a folder cannot be created where a regular file
             // stands.
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         }},
    };
    for (const Case& c : cases) {
        // Puts a whole entry in place for each row, whatever the row before left behind.
        rasterOf(barn, &store, 61, 43);
        ASSERT_TRUE(std::filesystem::is_regular_file(entry)) << c.what;
        const std::uintmax_t whole = std::filesystem::file_size(entry);
        c.damage(entry);
        EXPECT_EQ(rasterOf(barn, &store, 61, 43), fresh) << c.what;
        // A folder may stay where it is, as long as the picture came out right. It is removed here
        // so that the next row could write its entry, and the checks of a rewritten file are
        // skipped.
        if (std::filesystem::is_directory(entry)) {
            std::filesystem::remove(entry);
            continue;
        }
        EXPECT_EQ(std::filesystem::file_size(entry), whole) << c.what << ": written anew";
        EXPECT_EQ(rasterOf(barn, &store, 61, 43), fresh) << c.what << ": the new entry";
    }
}

TEST(RasterStoreTest, TheFolderIsTrimmedToItsSizeLeastLatelyUsedFirst) {
    TemporaryFolder folder;
    const std::filesystem::path store = folder.path() / "cache";
    SDL_Surface* grey = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(grey);
    SDL_FillRect(grey, nullptr, 0xFF808080u);
    const RasterStore::Key old = RasterStore::keyOf("old", {16, 16}),
                           used = RasterStore::keyOf("used", {16, 16}),
                           latest = RasterStore::keyOf("latest", {16, 16});
    // Room for one entry of 16 x 16.
    const RasterStore small(store, 16 * 16 * 4 + 64);
    const auto now = std::filesystem::file_time_type::clock::now();
    small.keep(old, *grey, true);
    // The three entries are written within moments of each other, so their times are set by hand,
    // 3, 2 and 1 hours back, to give a clear order.
    std::filesystem::last_write_time(small.fileOf(old), now - std::chrono::hours(3));
    small.keep(used, *grey, true);
    std::filesystem::last_write_time(small.fileOf(used), now - std::chrono::hours(2));
    small.keep(latest, *grey, true);
    std::filesystem::last_write_time(small.fileOf(latest), now - std::chrono::hours(1));
    // Finding an entry has to renew its time. The order from oldest then becomes old, latest,
    // used; without that, trimming would keep latest instead. The surface found belongs to the
    // caller, who frees it.
    const auto found = small.find(used); // the oldest but one, used now
    ASSERT_TRUE(found);
    SDL_FreeSurface(found->surface);
    SDL_FreeSurface(grey);

    small.trim();
    EXPECT_FALSE(std::filesystem::exists(small.fileOf(old)));
    EXPECT_FALSE(std::filesystem::exists(small.fileOf(latest))) << "used before the one found";
    EXPECT_TRUE(std::filesystem::exists(small.fileOf(used)));
    EXPECT_FALSE(RasterStore(store, 100).find(old));
}

TEST(RasterStoreTest, TheSettingTurnsTheStoreOff) {
    struct Case {
        const char* value; // null: not set
        bool kept;
    };
    const Case cases[] = {{nullptr, true}, {"", true}, {"1", true}, {"0", false}, {"off", false}};
    const char* before = std::getenv("FARMPLAY_RASTER_CACHE");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv or
    // unsetenv. Later on, the pointer itself is only compared with null.
    const std::string saved = before ? before : "";
    for (const Case& c : cases) {
        if (c.value)
            ::setenv("FARMPLAY_RASTER_CACHE", c.value, 1);
        else
            ::unsetenv("FARMPLAY_RASTER_CACHE");
        // Called anew for each row, so the setting has to be read at every call and not remembered
        // from the first.
        const auto folder = RasterStore::folderUnder("/data");
        EXPECT_EQ(folder.has_value(), c.kept) << (c.value ? c.value : "not set");
        if (folder) {
            EXPECT_EQ(*folder, std::filesystem::path("/data/cache/pictures"));
        }
    }
    // The environment is shared by the whole process, so tests that run later must find the
    // setting as it was, including not set at all.
    if (before)
        ::setenv("FARMPLAY_RASTER_CACHE", saved.c_str(), 1);
    else
        ::unsetenv("FARMPLAY_RASTER_CACHE");
}

} // namespace

namespace {

// A full-HD screenshot of the farm house kept in `data`, its PNG's bytes.
std::string farmHouseShotBytes(const TemporaryFolder& folder, const std::string& data,
                               const std::string& store) {
    // Named after the data folder, so a second run with the same one writes to the same file; the
    // bytes are returned before that can happen.
    const auto shot = folder.path() / (data + "-shot.png");
    const RunResult run =
        runFarmplay({"--headless", "--scene", "4.FarmHouseScene", "--seconds", "0.1", "--screen", "1920x1080",
                     "--screenshot", shot.string(), "--data-dir", (folder.path() / data).string()},
                    folder.path(), {{{"FARMPLAY_RASTER_CACHE", store}}, {}});
    EXPECT_EQ(run.status, 0) << run.err;
    return testing_support::bytesOf(shot);
}

TEST(RasterStoreTest, AScreenshotIsTheSameFromAColdStoreAWarmOneAndNone) {
    TemporaryFolder folder;
    // The run without a store gives the reference that both the cold and the warm run are compared
    // with, byte for byte.
    const std::string none = farmHouseShotBytes(folder, "off", "off");
    ASSERT_FALSE(none.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "off" / "cache")) << "turned off, nothing is kept";

    EXPECT_EQ(farmHouseShotBytes(folder, "kept", "on"), none) << "cold";
    const std::size_t kept = entriesIn(folder.path() / "kept" / "cache" / "pictures");
    // Without at least one entry the warm run would have nothing to read, and its equal picture
    // would prove nothing about the store.
    EXPECT_GT(kept, 0u);
    EXPECT_EQ(farmHouseShotBytes(folder, "kept", "on"), none) << "warm";
    // A key that changed from one run to the next would leave additional entries here, even with
    // the pictures equal.
    EXPECT_EQ(entriesIn(folder.path() / "kept" / "cache" / "pictures"), kept) << "nothing made twice";
}

} // namespace
