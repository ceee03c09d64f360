/*
 * Checks the JPEG decoding calls on small pictures encoded in memory. The calls go in a fixed
 * order: init, a read of the parameters, a description of the output buffer made from them, a read
 * of the image, free. The tests follow that order, then break it or damage its input, and finally
 * check that a decoder kept from one picture to the next leaves no trace in the result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/jpeg_layer.h"
#include "tests/support/picture_fixtures.h"

namespace {

// The properties point into this object's own string, so a copied Decode would still read the
// original's bytes.
struct Decode {
  std::string file;
  JpegProperties p;
  explicit Decode(const std::string& bytes) : file(bytes) {
    p.source = reinterpret_cast<const std::uint8_t*>(file.data());
    p.sourceSize = file.size();
  }
  // Call it after the parameters are read, since it copies their width and height. A usable size
  // below the buffer's real size lets a test move the limit.
  void describeOutput(std::vector<std::uint8_t>& buffer, std::size_t usable) {
    p.destination = buffer.data();
    p.destinationSize = usable;
    p.outputWidth = p.width;
    p.outputHeight = p.height;
  }
};

}  // namespace

TEST(JpegLayer, InitReadParamsReadImageFreeDecodesPackedRgbTopRowFirst) {
  TestImage image(8, 16, Rgb{0, 0, 255});
  // Only the upper 8 of the 16 rows turn red, so a bottom-up decode would leave byte 0 near 0
  // instead of 255.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.at(x, y) = Rgb{255, 0, 0};
  Decode d(jpegBytes(image));
  ASSERT_EQ(jpegInit(&d.p), 0);
  ASSERT_EQ(jpegRead(&d.p, JpegReadMode::paramsFromBuffer), 0);
  EXPECT_EQ(d.p.width, 8);
  EXPECT_EQ(d.p.height, 16);
  EXPECT_EQ(d.p.channels, 3);
  std::vector<std::uint8_t> buffer(8 * 16 * 3);
  d.describeOutput(buffer, buffer.size());
  ASSERT_EQ(jpegRead(&d.p, JpegReadMode::imageFromBuffer), 0) << d.p.reason;
  EXPECT_NEAR(buffer[0], 255, 2);                  // top row red
  EXPECT_NEAR(buffer[buffer.size() - 1], 255, 2);  // bottom row blue
  // The last pixel is bytes 381 to 383: red near 0 here and blue near 255 at the end rule out a
  // swapped channel order.
  EXPECT_NEAR(buffer[buffer.size() - 3], 0, 2);
  EXPECT_EQ(jpegFree(&d.p), 0);
  EXPECT_EQ(d.p.decoder, nullptr);
  EXPECT_NE(jpegFree(&d.p), 0);  // nothing left to free
}

TEST(JpegLayer, AnImageReadThatWouldPassTheDestinationFailsWithoutWritingThere) {
  Decode d(jpegBytes(TestImage(8, 8, Rgb{9, 9, 9})));
  ASSERT_EQ(jpegInit(&d.p), 0);
  ASSERT_EQ(jpegRead(&d.p, JpegReadMode::paramsFromBuffer), 0);
  std::vector<std::uint8_t> buffer(8 * 8 * 3, 0xee);
  // The decoder is told 191 bytes while the vector has 192, so a write past the limit stays in
  // memory the test owns and shows as a changed 0xee.
  d.describeOutput(buffer, buffer.size() - 1);
  EXPECT_NE(jpegRead(&d.p, JpegReadMode::imageFromBuffer), 0);
  EXPECT_STREQ(d.p.reason, "destination buffer too small");
  for (std::uint8_t byte : buffer) ASSERT_EQ(byte, 0xee);

  d.describeOutput(buffer, buffer.size());
  d.p.outputWidth = 4;  // a description that does not match the picture
  EXPECT_NE(jpegRead(&d.p, JpegReadMode::imageFromBuffer), 0);
  // Puts the right width back, so that the next failure can come only from the colour setting.
  d.describeOutput(buffer, buffer.size());
  d.p.sourceColor = JpegColor::grey;  // three channels are no grey picture
  EXPECT_NE(jpegRead(&d.p, JpegReadMode::imageFromBuffer), 0);
  d.p.sourceColor = JpegColor::yCbCr;
  // The same decoder succeeds after three refused reads, with no new init or parameter read.
  EXPECT_EQ(jpegRead(&d.p, JpegReadMode::imageFromBuffer), 0) << d.p.reason;
  EXPECT_NEAR(buffer[0], 9, 2);
  jpegFree(&d.p);
}

TEST(JpegLayer, ReadsWithoutInitOrInputFail) {
  Decode d(jpegBytes(TestImage(8, 8)));
  EXPECT_NE(jpegRead(&d.p, JpegReadMode::paramsFromBuffer), 0);
  ASSERT_EQ(jpegInit(&d.p), 0);
  d.p.sourceSize = 0;
  EXPECT_NE(jpegRead(&d.p, JpegReadMode::paramsFromBuffer), 0);
  EXPECT_STREQ(d.p.reason, "empty file");
  jpegFree(&d.p);
}

// The decoder a free keeps is the next init's, whatever the last picture did to it: after a
// damaged file, a cut one and a grey one, a picture decodes exactly as with a new decoder.
TEST(JpegLayer, TheKeptDecoderServesTheNextInitAndDecodesAsANewOne) {
  TestImage image(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      image.at(x, y) = Rgb{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 32), 90};
  const std::string picture = jpegBytes(image);
  auto decode = [](const std::string& bytes, std::vector<std::uint8_t>& out) {
    Decode d(bytes);
    if (jpegInit(&d.p) != 0) return false;
    bool ok = jpegRead(&d.p, JpegReadMode::paramsFromBuffer) == 0;
    if (ok) {
      // A grey picture also gets three bytes per pixel here.
      out.assign(static_cast<std::size_t>(d.p.width) * d.p.height * 3, 0);
      d.describeOutput(out, out.size());
      d.p.sourceColor = d.p.channels == 1 ? JpegColor::grey : JpegColor::yCbCr;
      ok = jpegRead(&d.p, JpegReadMode::imageFromBuffer) == 0;
    }
    // Runs after a failed read too, so the decoder goes back to be kept in whatever state the bad
    // picture left it.
    jpegFree(&d.p);
    return ok;
  };
  jpegLayerReset();
  std::vector<std::uint8_t> fresh, again, scratch;
  ASSERT_TRUE(decode(picture, fresh));

  Decode first(picture);
  ASSERT_EQ(jpegInit(&first.p), 0);
  JpegDecoder* kept = first.p.decoder;
  jpegFree(&first.p);
  Decode second(picture);
  ASSERT_EQ(jpegInit(&second.p), 0);
  EXPECT_EQ(second.p.decoder, kept);  // set up once, not again
  jpegFree(&second.p);

  std::string damaged = picture;
  // Overwrites the second half except the last two bytes, where a JPEG file has its end marker.
  for (std::size_t i = damaged.size() / 2; i < damaged.size() - 2; ++i) damaged[i] = '\x55';
  EXPECT_FALSE(decode(damaged, scratch));
  EXPECT_FALSE(decode(picture.substr(0, picture.size() / 2), scratch));
  EXPECT_TRUE(decode(jpegBytes(image, true), scratch));
  ASSERT_TRUE(decode(picture, again));
  EXPECT_EQ(again, fresh);
  jpegLayerReset();
}
