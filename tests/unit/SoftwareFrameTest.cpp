// Frames drawn offscreen with the software renderer: canvas units map onto the picture with
// y up, textures and tints come through, clips cut, and the PNG holds what was drawn.
#include "platform/sdl/SoftwareFrame.h"

#include "platform/render/DrawList.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Sprite.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace woolly {
namespace {

void expectColour(const PixelBuffer& img, int x, int y, int r, int g, int b) {
    const std::uint8_t* p = img.pixel(x, y);
    EXPECT_NEAR(p[0], r, 2) << x << "," << y;
    EXPECT_NEAR(p[1], g, 2) << x << "," << y;
    EXPECT_NEAR(p[2], b, 2) << x << "," << y;
}

TEST(SoftwareFrame, DrawsCanvasUnitsWithYUp) {
    SoftwareFrame frame(192, 108); // a tenth of the canvas
    ASSERT_TRUE(frame.ok()) << frame.error();
    DrawList list;
    // Bottom-left quarter red; a textured square tinted half green in the top right; a blue
    // quad over everything but clipped to the bottom-right quarter; an earlier-ordered black
    // quad under the red one.
    const Vec2 quarter[4] = {{0, 0}, {960, 0}, {960, 540}, {0, 540}};
    list.addQuad(DrawSpace::Screen, 1, 0, nullptr, quarter, {1, 0, 0, 1});
    list.addQuad(DrawSpace::Screen, 0, 0, nullptr, quarter, {0, 0, 0, 1});
    auto white = PixelBuffer::make(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            auto* p = white->pixel(x, y);
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    const Vec2 square[4] = {{1400, 600}, {1800, 600}, {1800, 1000}, {1400, 1000}};
    list.addQuad(DrawSpace::Screen, 2, 0, white, square, {0, 1, 0, 0.5f});
    const Vec2 all[4] = {{0, 0}, {1920, 0}, {1920, 1080}, {0, 1080}};
    const DrawClip clip{960, 0, 1920, 540};
    list.addQuad(DrawSpace::Screen, 3, 0, nullptr, all, {0, 0, 1, 1}, &clip);
    list.sort();
    frame.draw(list, {1, 1, 1, 1});
    const auto img = frame.pixels();
    expectColour(*img, 10, 100, 255, 0, 0);     // bottom left
    expectColour(*img, 10, 10, 255, 255, 255);  // top left: background
    expectColour(*img, 160, 20, 127, 255, 127); // top right: half green over white
    expectColour(*img, 150, 100, 0, 0, 255);    // bottom right: the clipped blue
}

TEST(SoftwareFrame, PngHoldsTheFrame) {
    SoftwareFrame frame(64, 36);
    ASSERT_TRUE(frame.ok()) << frame.error();
    DrawList list;
    frame.draw(list, {0.2f, 0.4f, 0.6f, 1});
    const auto img = frame.pixels();
    const auto bytes = PngWriter::encode(*img);
    ASSERT_GT(bytes.size(), 33u);
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    EXPECT_EQ(bytes[16 + 3], 64); // width, big endian
    EXPECT_EQ(bytes[20 + 3], 36);
    // The well-known check value of the PNG checksum.
    const char* digits = "123456789";
    EXPECT_EQ(PngWriter::crc32(reinterpret_cast<const std::uint8_t*>(digits), 9), 0xCBF43926u);
    // A flat frame compresses to a small fraction of its raw size.
    EXPECT_LT(bytes.size(), 64u * 36 * 4 / 10);

    const std::string path = ::testing::TempDir() + "/frame.png";
    std::string error;
    ASSERT_TRUE(PngWriter::write(path, *img, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> back((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    EXPECT_EQ(back, bytes);
    std::remove(path.c_str());
    EXPECT_FALSE(PngWriter::write("/nonexistent-folder/x.png", *img, &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

} // namespace
} // namespace woolly
