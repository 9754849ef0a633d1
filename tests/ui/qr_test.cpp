// QR code textures: the image handed to the device, and the cache in front of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <qrcodegen.hpp>

#include "ui/qr.h"

namespace {

// A device that keeps every image it is given and hands out ids 1, 2, 3 …
struct RecordingDevice {
    // A copy of one image passed to create, 4 bytes per pixel.
    struct Image {
        int width, height;
        std::vector<unsigned char> rgba;
    };
    std::vector<Image> made;
    std::vector<ImTextureID> destroyed;
    // When set, create returns nullptr and records nothing, which is how a device failure is
    // simulated.
    bool refuse = false;
    ui::qr::Device device{
        [this](const unsigned char* rgba, int width, int height) -> ImTextureID {
            if (refuse) return nullptr;
            // The size_t cast widens width before the multiplication, so width × height × 4 is
            // computed in size_t rather than int.
            made.push_back({width, height, std::vector<unsigned char>(rgba, rgba + std::size_t(width) * height * 4)});
            // The id is the image count after the push, so it is never null and differs for each
            // image.
            return reinterpret_cast<ImTextureID>(std::intptr_t(made.size()));
        },
        [this](ImTextureID id) { destroyed.push_back(id); },
    };
};

// Every test starts without a device and an empty cache.
class QrTexture : public ::testing::Test {
protected:
    // Dropping the device here makes the cache release what it made with gpu; this runs before the
    // member gpu, whose callbacks capture this, is destroyed.
    ~QrTexture() override { ui::qr::setDevice(nullptr); }
    RecordingDevice gpu;
};

// A link text whose symbol is 25 modules wide (version 2) at medium correction.
const std::string kLink = "https://t.me/pt?s=1";

// Dark means opaque black; the pixel's bytes start at (y × width + x) × 4.
bool darkAt(const RecordingDevice::Image& image, int x, int y) {
    const unsigned char* p = image.rgba.data() + (std::size_t(y) * image.width + x) * 4;
    return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 255;
}

// Each of the three refusals returns nullptr, leaves *size at -1 and never calls the device.
TEST_F(QrTexture, NothingWithoutADeviceAnEmptyTextOrAScaleBelowOne) {
    ImVec2 size(-1, -1);
    EXPECT_EQ(ui::qr::texture(kLink, 4, &size), nullptr);
    ui::qr::setDevice(&gpu.device);
    EXPECT_EQ(ui::qr::texture("", 4, &size), nullptr);
    EXPECT_EQ(ui::qr::texture(kLink, 0, &size), nullptr);
    EXPECT_EQ(size.x, -1);
    EXPECT_EQ(size.y, -1);
    EXPECT_TRUE(gpu.made.empty());
}

TEST_F(QrTexture, TheImageIsTheSymbolDarkOnWhiteWithAFourModuleQuietZone) {
    const auto symbol = qrcodegen::QrCode::encodeText(kLink.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
    ASSERT_EQ(symbol.getSize(), 25);
    ui::qr::setDevice(&gpu.device);
    ImVec2 size;
    ASSERT_NE(ui::qr::texture(kLink, 4, &size), nullptr);
    EXPECT_EQ(size.x, 132);  // 4 x (25 + 8)
    EXPECT_EQ(size.y, 132);
    ASSERT_EQ(gpu.made.size(), 1u);
    const auto& image = gpu.made[0];
    ASSERT_EQ(image.width, 132);
    ASSERT_EQ(image.height, 132);
    for (int y = 0; y < 132; ++y) {
        for (int x = 0; x < 132; ++x) {
            // Maps a pixel to its module: 4 pixels per module, shifted by the 4-module quiet zone,
            // so x = 16 gives 16 / 4 - 4 = 0 and x = 15 gives -1.
            const int mx = x / 4 - 4, my = y / 4 - 4;
            const bool dark = mx >= 0 && my >= 0 && mx < 25 && my < 25 && symbol.getModule(mx, my);
            ASSERT_EQ(darkAt(image, x, y), dark) << "pixel " << x << ", " << y;
            // Light pixels must be white, not just non-black; the red byte stands in for the
            // check.
            if (!dark) {
                ASSERT_EQ(image.rgba[(std::size_t(y) * 132 + x) * 4 + 0], 255);
            }
        }
    }
    EXPECT_TRUE(darkAt(image, 16, 16));  // the finder pattern's first dark pixel
    // Pixel 15 falls in module -1, inside the quiet zone, so it is light.
    EXPECT_FALSE(darkAt(image, 15, 15));
}

// The cache key holds both the text and the scale, so each scale gets its own texture.
TEST_F(QrTexture, EachScaleAndTextIsMadeOnceThenTakenFromTheCache) {
    ui::qr::setDevice(&gpu.device);
    ImTextureID at4 = ui::qr::texture(kLink, 4, nullptr);
    ImTextureID at2 = ui::qr::texture(kLink, 2, nullptr);
    EXPECT_NE(at4, at2);
    ImVec2 size;
    EXPECT_EQ(ui::qr::texture(kLink, 4, &size), at4);
    EXPECT_EQ(size.x, 132);
    EXPECT_EQ(ui::qr::texture(kLink, 2, nullptr), at2);
    // Four calls but only two images: the repeated ones were served from the cache.
    EXPECT_EQ(gpu.made.size(), 2u);
}

// A nullptr from the device is not stored, so the next call for the same text and scale asks the
// device again.
TEST_F(QrTexture, ARefusedTextureIsNotCachedAndIsTriedAgain) {
    ui::qr::setDevice(&gpu.device);
    gpu.refuse = true;
    ImVec2 size(-1, -1);
    EXPECT_EQ(ui::qr::texture(kLink, 3, &size), nullptr);
    EXPECT_EQ(size.x, -1);
    gpu.refuse = false;
    EXPECT_NE(ui::qr::texture(kLink, 3, &size), nullptr);
    // One image, because the refused call pushed nothing.
    EXPECT_EQ(gpu.made.size(), 1u);
}

TEST_F(QrTexture, ANewDeviceFreesTheOldTexturesTheSameOneKeepsThem) {
    ui::qr::setDevice(&gpu.device);
    ImTextureID first = ui::qr::texture(kLink, 4, nullptr);
    // Passing the same device again keeps the cache, so the first texture comes back and nothing
    // is destroyed.
    ui::qr::setDevice(&gpu.device);
    EXPECT_EQ(ui::qr::texture(kLink, 4, nullptr), first);
    EXPECT_TRUE(gpu.destroyed.empty());

    RecordingDevice other;
    ui::qr::setDevice(&other.device);
    // Switching devices destroys each texture the old one made, through the old device's destroy
    // callback.
    EXPECT_EQ(gpu.destroyed, std::vector<ImTextureID>{first});
    ASSERT_NE(ui::qr::texture(kLink, 4, nullptr), nullptr);
    EXPECT_EQ(other.made.size(), 1u);  // built anew with the new device
    // Clearing the device frees what the new device made too.
    ui::qr::setDevice(nullptr);
    EXPECT_EQ(other.destroyed.size(), 1u);
}

TEST_F(QrTexture, ATextTooLongForAnyVersionThrows) {
    ui::qr::setDevice(&gpu.device);
    // With 3000 characters no symbol version fits even at scale 1; the library's exception passes
    // through and no image reaches the device.
    EXPECT_THROW(ui::qr::texture(std::string(3000, 'x'), 1, nullptr), qrcodegen::data_too_long);
    EXPECT_TRUE(gpu.made.empty());
}

}  // namespace
