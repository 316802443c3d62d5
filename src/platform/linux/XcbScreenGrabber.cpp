#include "platform/linux/XcbScreenGrabber.h"

#include "platform/linux/XcbConnection.h"

#include <xcb/shm.h>

#include <bit>
#include <cstring>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace velto {

namespace {

// How the root window's pixels lie in a Z-pixmap image.
struct PixelLayout {
    int bitsPerPixel = 0;
    int scanlinePad = 32;
    bool lsbFirst = true;
    uint32_t red = 0, green = 0, blue = 0;
};

std::optional<PixelLayout> layoutOf(xcb_connection_t* c, const xcb_screen_t* screen) {
    PixelLayout out;
    const xcb_setup_t* setup = xcb_get_setup(c);
    out.lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth != screen->root_depth) continue;
        out.bitsPerPixel = f.data->bits_per_pixel;
        out.scanlinePad = f.data->scanline_pad;
    }
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual) {
                out.red = v.data->red_mask;
                out.green = v.data->green_mask;
                out.blue = v.data->blue_mask;
            }
    // True colour in 16 or 32 bits per pixel is what every server of our desktops offers.
    if ((out.bitsPerPixel != 32 && out.bitsPerPixel != 16) || !out.red || !out.green || !out.blue) return std::nullopt;
    return out;
}

// One channel scaled to eight bits.
uint32_t channel(uint32_t pixel, uint32_t mask) {
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const uint32_t value = (pixel & mask) >> shift;
    return bits >= 8 ? value >> (bits - 8) : (value * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
}

QImage convert(const uint8_t* data, size_t length, int width, int height, const PixelLayout& layout) {
    const int bytesPerPixel = layout.bitsPerPixel / 8;
    const int pad = layout.scanlinePad / 8;
    const size_t stride = (size_t(width) * bytesPerPixel + pad - 1) / pad * pad;
    if (length < stride * size_t(height)) return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return {};
    const bool plain = std::endian::native == std::endian::little && bytesPerPixel == 4 && layout.lsbFirst && layout.red == 0xff0000 && layout.green == 0xff00 &&
                       layout.blue == 0xff;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = data + stride * size_t(y);
        auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
        if (plain) {
            // The server's layout is QImage's own (on a little-endian host): copied as it is.
            std::memcpy(out, row, size_t(width) * 4);
            for (int x = 0; x < width; ++x) out[x] |= 0xff000000u;
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + size_t(x) * bytesPerPixel;
            uint32_t pixel = 0;
            for (int b = 0; b < bytesPerPixel; ++b)
                pixel |= uint32_t(p[b]) << (8 * (layout.lsbFirst ? b : bytesPerPixel - 1 - b));
            out[x] = qRgb(int(channel(pixel, layout.red)), int(channel(pixel, layout.green)),
                          int(channel(pixel, layout.blue)));
        }
    }
    return image;
}

// A shared-memory segment, removed once the server has attached it (it lives until both detach).
class SharedSegment {
public:
    SharedSegment(xcb_connection_t* c, size_t size) : m_c(c) {
        m_id = ::shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (m_id < 0) return;
        void* at = ::shmat(m_id, nullptr, SHM_RDONLY);
        if (at == reinterpret_cast<void*>(-1)) {
            ::shmctl(m_id, IPC_RMID, nullptr);
            m_id = -1;
            return;
        }
        m_data = static_cast<const uint8_t*>(at);
        m_seg = xcb_generate_id(c);
        XcbReply<xcb_generic_error_t> error(xcb_request_check(c, xcb_shm_attach_checked(c, m_seg, m_id, 0)));
        ::shmctl(m_id, IPC_RMID, nullptr);
        m_attached = !error;
    }
    ~SharedSegment() {
        if (m_attached) xcb_shm_detach(m_c, m_seg);
        if (m_data) ::shmdt(m_data);
    }
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    bool usable() const { return m_attached; }
    xcb_shm_seg_t seg() const { return m_seg; }
    const uint8_t* data() const { return m_data; }

private:
    xcb_connection_t* m_c;
    int m_id = -1;
    const uint8_t* m_data = nullptr;
    xcb_shm_seg_t m_seg = 0;
    bool m_attached = false;
};

}  // namespace

XcbScreenGrabber::XcbScreenGrabber() : m_x(XcbConnection::shared()) {}
XcbScreenGrabber::~XcbScreenGrabber() = default;

std::optional<QImage> XcbScreenGrabber::grab(const QRect& rootRect) {
    if (!m_x || m_x->hasError()) return std::nullopt;
    xcb_connection_t* c = m_x->get();
    const xcb_screen_t* screen = m_x->screen();
    const QRect r = rootRect.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    if (r.isEmpty()) return std::nullopt;
    const auto layout = layoutOf(c, screen);
    if (!layout) return std::nullopt;
    const int pad = layout->scanlinePad / 8;
    const size_t stride = (size_t(r.width()) * (layout->bitsPerPixel / 8) + pad - 1) / pad * pad;
    const size_t size = stride * size_t(r.height());

    QImage image;
    if (m_x->extension(&xcb_shm_id)) {
        SharedSegment segment(c, size);
        if (segment.usable()) {
            XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
                c,
                xcb_shm_get_image(c, m_x->root(), int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()),
                                  uint16_t(r.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment.seg(), 0),
                nullptr));
            if (reply) image = convert(segment.data(), size, r.width(), r.height(), *layout);
        }
    }
    if (image.isNull()) {
        XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_x->root(), int16_t(r.x()), int16_t(r.y()),
                          uint16_t(r.width()), uint16_t(r.height()), ~0u),
            nullptr));
        if (reply)
            image = convert(xcb_get_image_data(reply.get()), size_t(xcb_get_image_data_length(reply.get())), r.width(),
                            r.height(), *layout);
    }
    m_x->flush();
    if (image.isNull()) return std::nullopt;
    return image;
}

}  // namespace velto
