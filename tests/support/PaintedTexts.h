#pragma once

// The texts a widget paints (with QPainter, not held in child widgets), in the order drawn: the
// widget is rendered onto a device whose engine keeps each text run and draws nothing. Each run
// keeps the colour it was drawn in (the pen, at the painter's opacity) and the box it lies in on
// the widget (from its baseline's start, its advance, ascent and descent).
//
//   const QStringList drawn = test::paintedTexts(card);   // {"Texto copiado", "há 1 min."}
//   for (const test::PaintedText& run : test::paintedInks(label)) ... run.ink ...

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <QWidget>

#include <vector>

namespace velto::test {

struct PaintedText {
    QString text;
    QColor ink;
    QRectF box;
};

class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QStringList& texts() const { return m_engine.texts; }
    const std::vector<PaintedText>& inks() const { return m_engine.inks; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & QPaintEngine::DirtyPen) pen = state.pen().color();
            if (state.state() & QPaintEngine::DirtyOpacity) opacity = state.opacity();
            if (state.state() & QPaintEngine::DirtyTransform) transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            texts << item.text();
            QColor ink = pen;
            ink.setAlphaF(float(ink.alphaF() * opacity));
            const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            inks.push_back({item.text(), ink, transform.mapRect(box)});
        }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
        std::vector<PaintedText> inks;
        QColor pen = Qt::black;
        double opacity = 1;
        QTransform transform;
    };
    QSize m_size;
    mutable Engine m_engine;
};

inline QStringList paintedTexts(QWidget* widget) {
    TextRecorder recorder(widget->size());
    widget->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    return recorder.texts();
}

inline std::vector<PaintedText> paintedInks(QWidget* widget) {
    TextRecorder recorder(widget->size());
    widget->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    return recorder.inks();
}

}  // namespace velto::test
