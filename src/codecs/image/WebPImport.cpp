#include "WebPImport.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace velto::imagecodec {

namespace {

// Rows per piece of work: even, and small enough that each thread's planes for it stay in cache.
constexpr int kBandRows = 64;
constexpr int kMaxThreads = 8;

bool importWhole(WebPPicture& picture, const std::uint8_t* pixels, int stride, OpaqueOrder order) {
    return order == OpaqueOrder::bgrx ? WebPPictureImportBGRX(&picture, pixels, stride) != 0
                                      : WebPPictureImportRGBX(&picture, pixels, stride) != 0;
}

// One band imported on its own, its planes copied to their place in the whole picture.
bool importBand(WebPPicture& whole, int top, const std::uint8_t* pixels, int stride, OpaqueOrder order) {
    WebPPicture band;
    if (!WebPPictureInit(&band)) return false;
    band.use_argb = 0;
    band.width = whole.width;
    band.height = std::min(kBandRows, whole.height - top);
    if (!importWhole(band, pixels + std::ptrdiff_t(top) * stride, stride, order)) return false;
    const bool fits = band.y_stride == whole.y_stride && band.uv_stride == whole.uv_stride;
    if (fits) {
        std::memcpy(whole.y + std::ptrdiff_t(top) * whole.y_stride, band.y, std::size_t(band.y_stride) * band.height);
        const int chromaRows = (band.height + 1) / 2;
        const std::ptrdiff_t chromaTop = std::ptrdiff_t(top / 2) * whole.uv_stride;
        std::memcpy(whole.u + chromaTop, band.u, std::size_t(band.uv_stride) * chromaRows);
        std::memcpy(whole.v + chromaTop, band.v, std::size_t(band.uv_stride) * chromaRows);
    }
    WebPPictureFree(&band);
    return fits;
}

}  // namespace

bool importOpaque(WebPPicture& picture, const std::uint8_t* pixels, int stride, OpaqueOrder order) {
    static_assert(kBandRows % 2 == 0, "bands must start on even rows");
    const int bands = (picture.height + kBandRows - 1) / kBandRows;
    const int threads = std::min({int(std::thread::hardware_concurrency()), kMaxThreads, bands});
    if (threads <= 1) return importWhole(picture, pixels, stride, order);

    picture.use_argb = 0;
    picture.colorspace = WEBP_YUV420;
    if (!WebPPictureAlloc(&picture)) return false;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        for (int band = next++; band < bands && !failed; band = next++)
            if (!importBand(picture, band * kBandRows, pixels, stride, order)) failed = true;
    };
    std::vector<std::thread> pool;
    pool.reserve(std::size_t(threads - 1));
    try {
        for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    } catch (...) {
        // A thread that cannot start (address space, thread limit) leaves its bands to the others.
    }
    work();
    for (std::thread& t : pool) t.join();
    return !failed;
}

}  // namespace velto::imagecodec
