#pragma once
// giflib reading a GIF held in memory.
#include "GifBuilder.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>

namespace giftest {

struct GiflibInput {
    const Bytes* bytes;
    std::size_t pos = 0;

    static int read(GifFileType* file, GifByteType* buffer, int size)
    {
        auto* in = static_cast<GiflibInput*>(file->UserData);
        const std::size_t n = std::min<std::size_t>(std::size_t(size), in->bytes->size() - in->pos);
        std::memcpy(buffer, in->bytes->data() + in->pos, n);
        in->pos += n;
        return int(n);
    }
};

// Opens the stream with giflib; input must outlive the returned file.
inline GifFileType* openWithGiflib(GiflibInput& input, int* error)
{
    return DGifOpen(&input, &GiflibInput::read, error);
}

} // namespace giftest
