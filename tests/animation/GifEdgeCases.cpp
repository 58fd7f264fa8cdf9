#include "GifEdgeCases.h"

namespace giftest {

namespace {

const Palette kFour = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
const Palette kEight = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0x808080, 0x808080, 0x808080};

// Image data of codes 3 bits wide (minimum code size 2: clear 4, end 5).
Bytes codes3(const std::vector<int>& codes)
{
    std::vector<std::pair<int, int>> widths;
    for (int c : codes)
        widths.emplace_back(c, 3);
    return packCodes(widths);
}

Bytes oneImage(int screenWidth, int screenHeight, const Image& descriptor, int minCodeSize, const Bytes& data)
{
    return GifBuilder(screenWidth, screenHeight).globalPalette(kFour).rawImage(descriptor, minCodeSize, data).bytes();
}

} // namespace

std::vector<WideCase> wideStreams()
{
    // Index 7 is transparent and unused, so around the frame the screen shows its background.
    const auto wide = [](const char* name, int screenWidth, int screenHeight, const Image& img) {
        return WideCase{name, GifBuilder(screenWidth, screenHeight).globalPalette(kEight).control(0, 0, 7).image(img).bytes(),
                        screenWidth, screenHeight, img.left, img.top, img.width, img.height};
    };
    return {wide("Width65535", 65535, 1, patternImage(0, 0, 65535, 1, 4, 1)),
            wide("Height40000", 2, 40000, patternImage(0, 0, 1, 40000, 4, 2)),
            wide("LeftPast32767", 40000, 3, patternImage(39990, 1, 10, 2, 4, 3)),
            wide("TopPast32767", 3, 40000, patternImage(1, 39990, 2, 10, 4, 4))};
}

std::vector<RefusedCase> refusedStreams()
{
    std::vector<RefusedCase> cases;
    const Image pixel{0, 0, 1, 1, {}};
    const Bytes onePixel = codes3({4, 1, 5});

    // Bitmaps out of proportion to the file.
    cases.push_back({"HugeScreenTinyData", oneImage(8191, 8191, pixel, 2, onePixel), cGIF::Error::OverBudget});
    cases.push_back({"WidestScreen", GifBuilder(65535, 65535).bytes(), cGIF::Error::OverBudget});
    cases.push_back({"WidestFrame", oneImage(4, 4, Image{0, 0, 65535, 65535, {}}, 2, onePixel), cGIF::Error::OverBudget});
    // The screen's buffers take 130 MB of the 134; one 1500 x 1500 frame fits beside them, a second does not.
    cases.push_back({"FramesTogetherOverBudget",
                     GifBuilder(3800, 3800)
                         .globalPalette(kFour)
                         .rawImage(Image{0, 0, 1500, 1500, {}}, 2, codes3({4, 5}))
                         .rawImage(Image{0, 0, 1500, 1500, {}}, 2, codes3({4, 5}))
                         .bytes(),
                     cGIF::Error::OverBudget});

    // Damage that leaves a picture that cannot be shown as the file meant it.
    cases.push_back({"ZeroWidthScreen", oneImage(0, 4, pixel, 2, onePixel), cGIF::Error::EmptyScreen});
    cases.push_back({"ZeroHeightScreen", oneImage(4, 0, pixel, 2, onePixel), cGIF::Error::EmptyScreen});
    cases.push_back({"DescriptorCutShort", Bytes{'G', 'I', 'F', '8', '9', 'a', 4, 0}, cGIF::Error::EmptyScreen});
    for (int size : {0, 1, 12, 255})
        cases.push_back({"CodeSize" + std::to_string(size), oneImage(4, 1, Image{0, 0, 4, 1, {}}, size, Bytes(8, 0x55)),
                         cGIF::Error::BadCodeSize});
    // Code 6 is the next free code only once a string has been read; 7 is never defined here.
    cases.push_back({"CodeAboveNextFree", oneImage(4, 1, Image{0, 0, 4, 1, {}}, 2, codes3({4, 1, 7, 1, 5})),
                     cGIF::Error::UndefinedCode});
    cases.push_back({"FirstCodeNotARoot", oneImage(4, 1, Image{0, 0, 4, 1, {}}, 2, codes3({4, 6, 1, 5})),
                     cGIF::Error::UndefinedCode});
    cases.push_back({"FirstCodeNotARootWithoutClear", oneImage(4, 1, Image{0, 0, 4, 1, {}}, 2, codes3({6, 1, 5})),
                     cGIF::Error::UndefinedCode});

    GifBuilder many(1, 1);
    many.globalPalette(kFour);
    const Bytes tiny = [&] {
        const Bytes b = GifBuilder(1, 1).image(solidImage(0, 0, 1, 1, 2)).bytes(false);
        return Bytes(b.begin() + 13, b.end());
    }();
    for (int i = 0; i <= cGIF::MaxFrames; ++i)
        many.raw(tiny);
    cases.push_back({"MoreImagesThanFrameNumbers", many.bytes(), cGIF::Error::TooManyImages});
    return cases;
}

} // namespace giftest
