#pragma once

#include "core/radial/RadialGeometry.h"
#include "core/radial/RadialOptions.h"
#include "ui/radial/RadialItem.h"

#include <QColor>
#include <QObject>

#include <optional>
#include <vector>

namespace velto {

// What the radial menu's drawing reads: the open menu's rings, the ring shown, what the pointer
// designates, how the menu was opened, the item just fired, and the appearance of the settings.
// A write notifies only when the value changes, except `rings`, which notifies on every
// assignment. Main thread.
class RadialState : public QObject {
    Q_OBJECT
public:
    // hold: opened by holding the trigger, its release fires; click: a click fires, Escape closes.
    enum class Mode { hold, click };

    using QObject::QObject;

    const std::vector<RadialRing>& rings() const { return m_rings; }
    void setRings(std::vector<RadialRing> rings);
    int ringIndex() const { return m_ringIndex; }
    void setRingIndex(int index);
    RadialGeometry::Selection selection() const { return m_selection; }
    void setSelection(RadialGeometry::Selection selection);
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    std::optional<QString> firedID() const { return m_firedID; }
    void setFiredID(std::optional<QString> id);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    double scale() const { return m_scale; }
    void setScale(double scale);
    bool showsLabels() const { return m_showsLabels; }
    void setShowsLabels(bool shows);
    bool labelsOutside() const { return m_labelsOutside; }
    void setLabelsOutside(bool outside);
    RadialStyle style() const { return m_style; }
    void setStyle(RadialStyle style);
    double dialRotation() const { return m_dialRotation; }
    void setDialRotation(double degrees);
    QColor accent() const { return m_accent; }
    void setAccent(const QColor& accent);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);

    // The ring on screen; none when `ringIndex` is outside `rings`.
    const RadialRing* ring() const;
    // The current ring's geometry at the current size: its items, but at least four segments (eight
    // without a ring).
    RadialGeometry geometry() const;
    // The satellites of a segment's item: its children while it is enabled, else none.
    int satellites(int segment) const;
    // The selection for a pointer at `vector` from the dial's centre (y downwards), kept from the
    // current one by the geometry's hysteresis.
    void pointAt(QPointF vector);
    // The item a selection designates: none for an empty or placeholder segment, or an index out of range.
    const RadialItem* item(const RadialGeometry::Selection& selection) const;

Q_SIGNALS:
    void ringsChanged();
    void ringIndexChanged();
    void selectionChanged();
    void modeChanged();
    void firedIDChanged();
    void visibleChanged();
    void appearanceChanged();  // scale, labels, style, accent, reduced motion
    void dialRotationChanged();

private:
    std::vector<RadialRing> m_rings;
    int m_ringIndex = 0;
    RadialGeometry::Selection m_selection = RadialGeometry::Selection::none();
    Mode m_mode = Mode::hold;
    std::optional<QString> m_firedID;
    bool m_visible = false;
    double m_scale = 1.0;
    bool m_showsLabels = true;
    bool m_labelsOutside = false;
    RadialStyle m_style = RadialStyle::classic;
    double m_dialRotation = 0;
    QColor m_accent = Qt::white;
    bool m_reduceMotion = false;
};

}  // namespace velto
