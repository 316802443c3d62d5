#pragma once

// A scratch image that changes size every frame (an outline growing, a transition's layer)
// without a new allocation each frame: the image is a view over the pixels of a store kept by
// its owner, made anew only when outgrown, at `room` (the most it will be asked for). A fresh
// image per frame costs its allocation and the page faults of touching new memory.
//
//   m_layer = kit::keptCanvas(m_layerStore, pixels, parentPixels, dpr);
//   m_layer.fill(Qt::transparent);

#include <QImage>
#include <QSize>

namespace velto::kit {

inline QImage keptCanvas(QImage& store, QSize pixels, QSize room, double dpr) {
    if (store.width() < pixels.width() || store.height() < pixels.height())
        store = QImage(pixels.expandedTo(room), QImage::Format_ARGB32_Premultiplied);
    QImage canvas(store.bits(), pixels.width(), pixels.height(), store.bytesPerLine(), store.format());
    canvas.setDevicePixelRatio(dpr);
    return canvas;
}

}  // namespace velto::kit
