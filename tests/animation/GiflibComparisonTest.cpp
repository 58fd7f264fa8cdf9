// The same files decoded here and by giflib give the same frames, tables and colour indexes.
#include "GifEdgeCases.h"
#include "GifInternals.h"
#include "GiflibReader.h"
#include "cGIF.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using giftest::Bytes;

namespace {

// Decodes bytes with both libraries and compares them field by field, with giflib as the
// reference. A failed ASSERT leaves only this function, so the caller goes on to its next stream,
// and the trace name tells which one failed. Each frame needs a local or global colour table.
void compareWithGiflib(const std::string& name, const Bytes& bytes)
{
    SCOPED_TRACE(name);
    giftest::GiflibInput input{&bytes};
    int error = 0;
    GifFileType* ref = giftest::openWithGiflib(input, &error);
    ASSERT_NE(ref, nullptr) << GifErrorString(error);
    // Reads the entire stream; ImageCount and SavedImages are complete only after this call.
    ASSERT_EQ(DGifSlurp(ref), GIF_OK) << GifErrorString(ref->Error);

    cGIF gif;
    ASSERT_TRUE(gif.LoadFromStream(bytes));
    EXPECT_EQ(gif.ScreenWidth(), ref->SWidth);
    EXPECT_EQ(gif.ScreenHeight(), ref->SHeight);
    ASSERT_EQ(gif.FramesCount(), ref->ImageCount);
    for (int i = 0; i < ref->ImageCount; ++i) {
        const SavedImage& image = ref->SavedImages[i];
        // giflib counts images from 0, cGIF from 1.
        const auto n = std::int16_t(i + 1);
        SCOPED_TRACE("frame " + std::to_string(n));
        EXPECT_EQ(gif.FrameLeft(n), image.ImageDesc.Left);
        EXPECT_EQ(gif.FrameTop(n), image.ImageDesc.Top);
        EXPECT_EQ(gif.FrameWidth(n), image.ImageDesc.Width);
        EXPECT_EQ(gif.FrameHeight(n), image.ImageDesc.Height);
        EXPECT_EQ(gif.FrameInterlaced(n), image.ImageDesc.Interlace);
        EXPECT_EQ(gif.LocalPaletteUsed(n), image.ImageDesc.ColorMap != nullptr);

        // Falls back to the screen's table just as the LocalPalette accessors of cGIF do, so both
        // sides describe the table in effect.
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : ref->SColorMap;
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(gif.LocalPaletteEntries(n), map->ColorCount);
        for (int c = 0; c < map->ColorCount; ++c) {
            const GifColorType& color = map->Colors[c];
            ASSERT_EQ(gif.LocalPaletteRGBEntry(n, std::uint8_t(c)),
                      color.Red + 256u * color.Green + 65536u * color.Blue) << "entry " << c;
        }

        GraphicsControlBlock gcb{};
        // A frame without a control block leaves gcb as set here. Zero would not do for this
        // field, because it would mean that index 0 is transparent.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(ref, i, &gcb);
        EXPECT_EQ(gif.FrameDisposalMethod(n), gcb.DisposalMode);
        EXPECT_EQ(gif.FrameDelay(n), gcb.DelayTime);
        EXPECT_EQ(gif.FrameUserInput(n), gcb.UserInputFlag);
        EXPECT_EQ(gif.FrameUseTransparentColor(n), gcb.TransparentColor != NO_TRANSPARENT_COLOR);
        // Without transparency the two differ by design: cGIF gives index 0, giflib its
        // NO_TRANSPARENT_COLOR marker.
        if (gcb.TransparentColor != NO_TRANSPARENT_COLOR) {
            EXPECT_EQ(gif.FrameTransparentColorIndex(n), gcb.TransparentColor);
        }

        // RasterBits has one byte per pixel and no row padding, with interlaced rows already in
        // display order, which matches what indexRaster returns.
        const Bytes expected(image.RasterBits, image.RasterBits + image.ImageDesc.Width * image.ImageDesc.Height);
        EXPECT_TRUE(indexRaster(GifInternals::image(gif, n)) == expected) << "colour indexes differ";
    }
    // Frees the saved images and colour maps, so it has to follow the last use of them.
    DGifCloseFile(ref, &error);
}

TEST(GiflibComparison, SampleAnimationsDecodeAlike)
{
    for (const giftest::Sample& sample : giftest::sampleAnimations())
        compareWithGiflib(sample.name, sample.bytes);
}

// GifWide checks drawing against the decoder's own indexes; here the same streams are checked
// against an independent decoder.
TEST(GiflibComparison, SizesAbove32767DecodeAlike)
{
    for (const giftest::WideCase& wide : giftest::wideStreams())
        compareWithGiflib(wide.name, wide.bytes);
}

TEST(GiflibComparison, BuiltInResourcesDecodeAlike)
{
    const QDir resources(QStringLiteral(VELMORA_SOURCE_DIR "/animation/resources"));
    const QStringList files = resources.entryList({QStringLiteral("*.gif")});
    // A missing or empty directory gives an empty list, and without this check the test would pass
    // having compared nothing.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        QFile f(resources.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        compareWithGiflib(file.toStdString(), Bytes(data.begin(), data.end()));
    }
}

} // namespace
