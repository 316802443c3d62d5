#include "ui/studio/StudioPanels.h"

#include "system/studio/StudioArtwork.h"
#include "system/studio/StudioWallpapers.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioWidgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace velto {

namespace {

QLabel* captionLabel(const QString& text) {
    auto* label = secondaryLabel(text, 11);
    label->setWordWrap(true);
    return label;
}

QPushButton* pushButton(const QString& title, const QString& symbol, QWidget* owner) {
    auto* button = new QPushButton(title);
    if (!symbol.isEmpty()) button->setIcon(symbolIcon(symbol, 12, owner->palette().color(QPalette::ButtonText)));
    button->setAccessibleName(title);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton* destructiveButton(const QString& title, const QString& symbol, QWidget* owner) {
    auto* button = new QPushButton(title);
    const QColor red = kit::errorRed();
    button->setIcon(symbolIcon(symbol, 12, red));
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, red);
    button->setPalette(p);
    button->setAccessibleName(title);
    button->setFocusPolicy(Qt::NoFocus);
    (void)owner;
    return button;
}

QCheckBox* checkBox(const QString& title) {
    auto* box = new QCheckBox(title);
    box->setAccessibleName(title);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

void drawOutline(QPainter& painter, const QRectF& rect, double radius, double width, const QColor& colour) {
    if (width <= 0) return;
    QPainterPath shape;
    const double half = width / 2;
    shape.addRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

// A gradient swatch, 38 × 38.
class Swatch : public QAbstractButton {
public:
    Swatch(int index, std::function<bool()> selected) : m_index(index), m_selected(std::move(selected)) {
        setFixedSize(38, 38);
        setAccessibleName(QStringLiteral("Degradê %1").arg(index + 1));
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto [from, to] = StudioArtwork::gradientColors(m_index);
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, from);
        fill.setColorAt(1, to);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, fill);
        drawOutline(painter, QRectF(rect()), 8, m_selected() ? 2.5 : 0, palette().color(QPalette::Highlight));
    }

private:
    int m_index;
    std::function<bool()> m_selected;
};

// A wallpaper tile, 58 × 38, with the "Sua tela" badge on the user's own picture.
class WallpaperTile : public QAbstractButton {
public:
    WallpaperTile(QImage image, bool badge, std::function<bool()> selected)
        : m_image(std::move(image)), m_badge(badge), m_selected(std::move(selected)) {
        setFixedSize(58, 38);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 7, 7);
        painter.setClipPath(shape);
        if (!m_image.isNull()) {
            // Fill the tile, keeping the proportions; what overflows is cut off.
            const QSizeF scaled = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled),
                              m_image);
        }
        painter.setClipping(false);
        if (m_badge) {
            QFont font = painter.font();
            font.setPixelSize(9);
            font.setBold(true);
            painter.setFont(font);
            const QString text = studio_texts::yourScreen;
            const QRectF textRect = QFontMetricsF(font).boundingRect(text);
            const QRectF badge(3, height() - 3 - textRect.height() - 6, textRect.width() + 6, textRect.height() + 6);
            QPainterPath back;
            back.addRoundedRect(badge, 4, 4);
            painter.fillPath(back, kit::black(0.45));
            painter.setPen(Qt::white);
            painter.drawText(badge, Qt::AlignCenter, text);
        }
        drawOutline(painter, QRectF(rect()), 7, m_selected() ? 2.5 : 0, palette().color(QPalette::Highlight));
    }

private:
    QImage m_image;
    bool m_badge;
    std::function<bool()> m_selected;
};

// A pointer-style tile: its symbol over its title, outlined when chosen.
class CursorTile : public QAbstractButton {
public:
    CursorTile(QString symbol, double turn, QString title, std::function<bool()> selected)
        : m_symbol(std::move(symbol)), m_turn(turn), m_title(std::move(title)), m_selected(std::move(selected)) {
        setFixedHeight(62);
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(m_title);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        QPainterPath shape;
        shape.addRoundedRect(r, 9, 9);
        QColor back = palette().color(QPalette::WindowText);
        back.setAlphaF(0.04);
        painter.fillPath(shape, back);
        const QColor text = palette().color(QPalette::WindowText);
        const double extent = kit::symbolExtent(18);
        const QRectF symbolRect(r.center().x() - extent / 2, 10, extent, extent);
        painter.save();
        painter.translate(symbolRect.center());
        painter.rotate(m_turn);
        painter.translate(-symbolRect.center());
        kit::drawSymbol(painter, symbolRect, m_symbol, 18, text);
        painter.restore();
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(text);
        painter.drawText(QRectF(0, symbolRect.bottom() + 4, r.width(), 16), Qt::AlignHCenter | Qt::AlignTop, m_title);
        drawOutline(painter, r, 9, 2, m_selected() ? palette().color(QPalette::Highlight) : QColor(Qt::transparent));
    }

private:
    QString m_symbol;
    double m_turn;
    QString m_title;
    std::function<bool()> m_selected;
};

// A row of the format inspector: the aspect's outline, its title and detail, a check when chosen.
class AspectRow : public QAbstractButton {
public:
    AspectRow(StudioAspect aspect, std::function<bool()> selected) : m_aspect(aspect), m_selected(std::move(selected)) {
        setFixedHeight(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(studioAspect::title(aspect));
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QSizeF icon = m_aspect == StudioAspect::horizontal ? QSizeF(34, 20)
                            : m_aspect == StudioAspect::vertical ? QSizeF(18, 32)
                                                                 : QSizeF(26, 26);
        const QRectF iconRect(20 - icon.width() / 2, height() / 2.0 - icon.height() / 2, icon.width(), icon.height());
        drawOutline(painter, iconRect, 3, 1.5, studio_colours::secondary(palette()));
        QFont title = painter.font();
        title.setPixelSize(13);
        title.setWeight(QFont::Medium);
        painter.setFont(title);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(52, 3, width() - 80, 18), Qt::AlignLeft | Qt::AlignVCenter, studioAspect::title(m_aspect));
        QFont caption = painter.font();
        caption.setPixelSize(11);
        caption.setWeight(QFont::Normal);
        painter.setFont(caption);
        painter.setPen(studio_colours::secondary(palette()));
        painter.drawText(QRectF(52, 21, width() - 80, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         studio_listing::aspectDetail(m_aspect));
        if (m_selected())
            kit::drawSymbol(painter, QRectF(width() - 24, 0, 20, height()), u"checkmark", 13,
                            palette().color(QPalette::Highlight));
    }

private:
    StudioAspect m_aspect;
    std::function<bool()> m_selected;
};

template <typename Enum, std::size_t N>
int indexOf(const std::array<Enum, N>& all, Enum value) {
    for (std::size_t i = 0; i < N; ++i)
        if (all[i] == value) return int(i);
    return -1;
}

QVBoxLayout* column(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    return layout;
}

QString imageFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format).toLower());
    // Pictures of the phone and of this desktop's own wallpapers decode through the image codecs.
    for (const char* extra : {"*.heic", "*.heif"})
        if (!patterns.contains(QLatin1String(extra))) patterns.append(QLatin1String(extra));
    return QStringLiteral("Imagens (%1)").arg(patterns.join(u' '));
}

class FrameInspector final : public InspectorPage {
public:
    explicit FrameInspector(StudioEditorModel& model) : m(model) {
        auto* layout = column(this);
        auto* background = new StudioCard(studio_texts::backgroundCard, QStringLiteral("paintpalette"));
        auto* swatches = new QGridLayout;
        swatches->setHorizontalSpacing(8);
        swatches->setVerticalSpacing(8);
        for (int i = 0; i < StudioArtwork::gradientCount; ++i) {
            auto* swatch = new Swatch(i, [this, i] {
                const auto* g = std::get_if<StudioBackground::Gradient>(&m.project().style.background.value);
                return g && g->index == i;
            });
            connect(swatch, &QAbstractButton::clicked, this, [this, i] {
                m.edit([i](StudioProject& p) { p.style.background = StudioBackground::gradient(i); });
            });
            swatches->addWidget(swatch, i / 5, i % 5);
        }
        swatches->setColumnStretch(5, 1);
        background->content()->addLayout(swatches);
        auto* row = new QHBoxLayout;
        m_colour = pushButton(studio_texts::colorLabel, QString(), this);
        connect(m_colour, &QPushButton::clicked, this, [this] { pickColour(); });
        row->addWidget(m_colour);
        row->addStretch(1);
        auto* image = pushButton(studio_texts::imageButton, QString(), this);
        connect(image, &QPushButton::clicked, this, [this] {
            const QString path = QFileDialog::getOpenFileName(window(), QString(), QString(), imageFilter());
            if (path.isEmpty()) return;
            m.edit([&](StudioProject& p) { p.style.background = StudioBackground::wallpaper(path); });
        });
        row->addWidget(image);
        background->content()->addLayout(row);
        layout->addWidget(background);

        m_wallpapers = new StudioCard(studio_texts::wallpapersCard, QStringLiteral("photo"));
        m_wallpaperGrid = new QGridLayout;
        m_wallpaperGrid->setHorizontalSpacing(7);
        m_wallpaperGrid->setVerticalSpacing(7);
        m_wallpapers->content()->addLayout(m_wallpaperGrid);
        layout->addWidget(m_wallpapers);

        auto* margins = new StudioCard(studio_texts::marginCard, QStringLiteral("square.dashed"));
        m_sliders.append(new ValueSlider(
            studio_texts::margin, 0, 0.2, studio_listing::percent, [this] { return m.project().style.padding; },
            [this](double v) { m.edit([v](StudioProject& p) { p.style.padding = v; }); }));
        m_sliders.append(new ValueSlider(
            studio_texts::cornerRadius, 0, 0.08, studio_listing::percent,
            [this] { return m.project().style.cornerRadius; },
            [this](double v) { m.edit([v](StudioProject& p) { p.style.cornerRadius = v; }); }));
        for (ValueSlider* s : m_sliders) margins->content()->addWidget(s);
        layout->addWidget(margins);

        auto* shadowCard = new StudioCard(studio_texts::shadowCard, QStringLiteral("shadow"));
        QStringList shadows;
        for (StudioShadow s : allStudioShadows) shadows.append(studioShadow::title(s));
        m_shadow = new StudioSegmented(studio_texts::shadowCard, shadows, [this](int i) {
            m.edit([i](StudioProject& p) { p.style.shadow = allStudioShadows[std::size_t(i)]; });
        });
        shadowCard->content()->addWidget(m_shadow);
        layout->addWidget(shadowCard);
        layout->addStretch(1);

        connect(&m, &StudioEditorModel::wallpapersChanged, this, [this] { fillWallpapers(); });
        fillWallpapers();
        sync();
    }

    void sync() override {
        for (ValueSlider* s : m_sliders) s->sync();
        m_shadow->setCurrent(indexOf(allStudioShadows, m.project().style.shadow));
        const QColor shown = currentColour();
        m_colour->setIcon(swatchIcon(shown));
        update();
        for (QWidget* child : findChildren<QAbstractButton*>()) child->update();
    }

private:
    QColor currentColour() const {
        if (const auto* c = std::get_if<StudioBackground::Color>(&m.project().style.background.value))
            return StudioArtwork::hexColor(c->hex);
        return Qt::black;
    }

    static QIcon swatchIcon(const QColor& colour) {
        QPixmap pixmap(28, 28);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour);
        painter.setPen(QPen(kit::black(0.25), 0.5));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
        painter.end();
        return QIcon(pixmap);
    }

    void pickColour() {
        // Every change the user makes in the dialog is written, as a colour well does.
        QColorDialog dialog(currentColour(), window());
        dialog.setOption(QColorDialog::ShowAlphaChannel, false);
        dialog.setOption(QColorDialog::DontUseNativeDialog, true);
        dialog.setWindowTitle(studio_texts::colorLabel);
        connect(&dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& picked) {
            QColor rgb = picked.toRgb();
            if (!rgb.isValid()) rgb = Qt::black;
            const QString hex = studio_listing::hexColor(rgb.redF(), rgb.greenF(), rgb.blueF());
            m.edit([&](StudioProject& p) { p.style.background = StudioBackground::color(hex); });
        });
        dialog.exec();
    }

    void fillWallpapers() {
        while (QLayoutItem* item = m_wallpaperGrid->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const QList<EditorWallpaper>& list = m.wallpapers();
        const QStringList folders = StudioWallpapers::folders();
        for (int i = 0; i < list.size(); ++i) {
            const QString path = list[i].path;
            auto* tile = new WallpaperTile(list[i].image, studio_listing::marksYourScreen(i, path, folders), [this, path] {
                const auto* w = std::get_if<StudioBackground::Wallpaper>(&m.project().style.background.value);
                return w && w->path == path;
            });
            tile->setToolTip(studio_listing::wallpaperName(path));
            tile->setAccessibleName(studio_listing::wallpaperName(path));
            connect(tile, &QAbstractButton::clicked, this, [this, path] {
                m.edit([&](StudioProject& p) { p.style.background = StudioBackground::wallpaper(path); });
            });
            m_wallpaperGrid->addWidget(tile, i / 4, i % 4);
        }
        m_wallpaperGrid->setColumnStretch(4, 1);
        m_wallpapers->setVisible(!list.isEmpty());
    }

    StudioEditorModel& m;
    QPushButton* m_colour;
    StudioCard* m_wallpapers;
    QGridLayout* m_wallpaperGrid;
    QList<ValueSlider*> m_sliders;
    StudioSegmented* m_shadow;
};

class CutInspector final : public InspectorPage {
public:
    explicit CutInspector(StudioEditorModel& model) : m(model) {
        auto* layout = column(this);
        auto* card = new StudioCard(studio_texts::cutCard, QStringLiteral("arrow.left.and.right"));
        m_summary = captionLabel(QString());
        QFont font = m_summary->font();
        font.setPixelSize(12);
        m_summary->setFont(font);
        card->content()->addWidget(m_summary);
        auto* row = new QHBoxLayout;
        auto* start = pushButton(studio_texts::startHere, QString(), this);
        auto* end = pushButton(studio_texts::endHere, QString(), this);
        connect(start, &QPushButton::clicked, this, [this] {
            const double value = studio_listing::startHere(m.time(), m.project().trimEnd);
            m.edit([value](StudioProject& p) { p.trimStart = value; });
        });
        connect(end, &QPushButton::clicked, this, [this] {
            const double value = studio_listing::endHere(m.time(), m.project().trimStart);
            m.edit([value](StudioProject& p) { p.trimEnd = value; });
        });
        row->addWidget(start);
        row->addWidget(end);
        row->addStretch(1);
        card->content()->addLayout(row);
        m_restore = pushButton(studio_texts::restore, QString(), this);
        connect(m_restore, &QPushButton::clicked, this, [this] {
            // Two edits in a row; the model merges them into one undo step.
            m.edit([](StudioProject& p) { p.trimStart = 0; });
            m.edit([](StudioProject& p) { p.trimEnd = p.duration; });
        });
        auto* restoreRow = new QHBoxLayout;
        restoreRow->addWidget(m_restore);
        restoreRow->addStretch(1);
        card->content()->addLayout(restoreRow);
        card->content()->addWidget(captionLabel(studio_texts::cutTip));
        layout->addWidget(card);
        layout->addStretch(1);
        sync();
    }

    void sync() override {
        m_summary->setText(studio_listing::cutSummary(m.project()));
        m_restore->setEnabled(studio_listing::canRestoreTrim(m.project()));
    }

private:
    StudioEditorModel& m;
    QLabel* m_summary;
    QPushButton* m_restore;
};

class ZoomInspector final : public InspectorPage {
public:
    explicit ZoomInspector(StudioEditorModel& model) : m(model) {
        auto* layout = column(this);
        auto* motion = new StudioCard(studio_texts::motionCard, QStringLiteral("camera.metering.center.weighted"));
        QStringList motions;
        for (ZoomMotion z : allZoomMotions) motions.append(zoomMotion::title(z));
        m_motion = new StudioSegmented(studio_texts::motion, motions, [this](int i) {
            m.edit([i](StudioProject& p) { p.style.zoomMotion = allZoomMotions[std::size_t(i)]; });
        });
        motion->content()->addWidget(m_motion);
        m_motionDetail = captionLabel(QString());
        motion->content()->addWidget(m_motionDetail);
        m_projectSliders.append(new ValueSlider(
            studio_texts::cursorResponse, 0.15, 1.2, studio_listing::followWord,
            [this] { return m.project().style.follow; },
            [this](double v) { m.edit([v](StudioProject& p) { p.style.follow = v; }); }));
        m_projectSliders.append(new ValueSlider(
            studio_texts::zoomTransition, 0.4, 2.2, studio_listing::seconds,
            [this] { return m.project().style.transition; },
            [this](double v) { m.edit([v](StudioProject& p) { p.style.transition = v; }); }));
        for (ValueSlider* s : m_projectSliders) motion->content()->addWidget(s);
        layout->addWidget(motion);

        m_chosen = new StudioCard(studio_texts::chosenZoomCard, QStringLiteral("selection.pin.in.out"));
        m_scale = new ValueSlider(
            studio_texts::magnification, 1.2, 3.5, studio_listing::factor,
            [this] { return m.selectedSegment() ? m.selectedSegment()->scale : 1.2; },
            [this](double v) {
                if (const ZoomSegment* z = m.selectedSegment()) m.updateZoom(z->id, std::nullopt, std::nullopt, v);
            });
        m_transition = new ValueSlider(
            studio_texts::transition, 0.3, 2.5, studio_listing::seconds,
            [this] {
                const ZoomSegment* z = m.selectedSegment();
                return z ? z->transition.value_or(m.project().style.transition) : m.project().style.transition;
            },
            [this](double v) {
                if (const ZoomSegment* z = m.selectedSegment()) m.updateZoom(z->id, std::nullopt, v);
            });
        m_chosen->content()->addWidget(m_scale);
        m_chosen->content()->addWidget(m_transition);
        m_follow = checkBox(studio_texts::followCursor);
        connect(m_follow, &QCheckBox::toggled, this, [this](bool on) {
            if (const ZoomSegment* z = m.selectedSegment()) m.updateZoom(z->id, on, std::nullopt);
        });
        m_chosen->content()->addWidget(m_follow);
        m_followNote = captionLabel(QString());
        m_chosen->content()->addWidget(m_followNote);
        m_range = captionLabel(QString());
        m_chosen->content()->addWidget(m_range);
        auto* remove = destructiveButton(studio_texts::deleteThisZoom, QStringLiteral("trash"), this);
        connect(remove, &QPushButton::clicked, this, [this] { m.deleteSelectedZoom(); });
        m_chosen->content()->addWidget(remove, 0, Qt::AlignLeft);
        layout->addWidget(m_chosen);

        m_list = new StudioCard(QString(), QStringLiteral("rectangle.stack"));
        auto* add = pushButton(studio_texts::addZoomHere, QStringLiteral("plus"), this);
        connect(add, &QPushButton::clicked, this, [this] { m.addZoom(); });
        m_replan = pushButton(studio_texts::replanAuto, QStringLiteral("wand.and.stars"), this);
        connect(m_replan, &QPushButton::clicked, this, [this] { m.replanAutoZooms(); });
        m_removeAll = destructiveButton(studio_texts::removeAll, QStringLiteral("trash"), this);
        connect(m_removeAll, &QPushButton::clicked, this, [this] { m.removeAllZooms(); });
        for (QPushButton* b : {add, m_replan, m_removeAll}) m_list->content()->addWidget(b, 0, Qt::AlignLeft);
        m_outsideNote = captionLabel(studio_texts::outsideStudioNote);
        m_list->content()->addWidget(m_outsideNote);
        layout->addWidget(m_list);
        layout->addStretch(1);

        connect(&m, &StudioEditorModel::selectionChanged, this, [this] { sync(); });
        sync();
    }

    void sync() override {
        const StudioProject& p = m.project();
        m_motion->setCurrent(indexOf(allZoomMotions, p.style.zoomMotion));
        m_motionDetail->setText(zoomMotion::detail(p.style.zoomMotion));
        for (ValueSlider* s : m_projectSliders) s->sync();
        const ZoomSegment* z = m.selectedSegment();
        m_chosen->setVisible(z != nullptr);
        if (z) {
            m_scale->sync();
            m_transition->sync();
            const QSignalBlocker blocker(m_follow);
            m_follow->setChecked(z->followsCursor);
            m_followNote->setText(z->followsCursor ? studio_texts::followsNote : studio_texts::staysNote);
            m_range->setText(studio_listing::clock(z->start) + QStringLiteral(" – ") + studio_listing::clock(z->end));
        }
        m_list->setTitle(studio_listing::zoomCountTitle(p.zooms.size()));
        m_replan->setEnabled(!(p.track->clicks.empty() && p.track->keys.empty()));
        m_removeAll->setEnabled(!p.zooms.empty());
        m_outsideNote->setVisible(p.track->samples.empty());
    }

private:
    StudioEditorModel& m;
    StudioSegmented* m_motion;
    QLabel* m_motionDetail;
    QList<ValueSlider*> m_projectSliders;
    StudioCard* m_chosen;
    ValueSlider* m_scale;
    ValueSlider* m_transition;
    QCheckBox* m_follow;
    QLabel* m_followNote;
    QLabel* m_range;
    StudioCard* m_list;
    QPushButton* m_replan;
    QPushButton* m_removeAll;
    QLabel* m_outsideNote;
};

class CursorInspector final : public InspectorPage {
public:
    explicit CursorInspector(StudioEditorModel& model) : m(model) {
        auto* layout = column(this);
        auto* style = new StudioCard(studio_texts::styleCard, QStringLiteral("cursorarrow"));
        auto* grid = new QGridLayout;
        grid->setVerticalSpacing(8);
        const struct {
            StudioCursorStyle style;
            const char* name;
            double turn;
        } tiles[] = {{StudioCursorStyle::macOS, "cursorarrow", 0},
                     {StudioCursorStyle::rounded, "location.north.fill", -30},
                     {StudioCursorStyle::touch, "circle", 0},
                     {StudioCursorStyle::hidden, "eye.slash", 0}};
        int i = 0;
        for (const auto& t : tiles) {
            const StudioCursorStyle value = t.style;
            auto* tile = new CursorTile(QString::fromLatin1(t.name), t.turn, studioCursorStyle::title(value),
                                        [this, value] { return m.project().style.cursor == value; });
            connect(tile, &QAbstractButton::clicked, this,
                    [this, value] { m.edit([value](StudioProject& p) { p.style.cursor = value; }); });
            grid->addWidget(tile, i / 2, i % 2);
            ++i;
        }
        style->content()->addLayout(grid);
        m_size = new ValueSlider(
            studio_texts::size, 0.8, 3, studio_listing::factor, [this] { return m.project().style.cursorScale; },
            [this](double v) { m.edit([v](StudioProject& p) { p.style.cursorScale = v; }); });
        style->content()->addWidget(m_size);
        layout->addWidget(style);

        auto* click = new StudioCard(studio_texts::clickCard, QStringLiteral("hand.tap"));
        m_press = checkBox(studio_texts::cursorPress);
        connect(m_press, &QCheckBox::toggled, this,
                [this](bool on) { m.edit([on](StudioProject& p) { p.style.cursorPress = on; }); });
        m_ripple = checkBox(studio_texts::clickRipple);
        connect(m_ripple, &QCheckBox::toggled, this,
                [this](bool on) { m.edit([on](StudioProject& p) { p.style.clickRipple = on; }); });
        click->content()->addWidget(m_press);
        click->content()->addWidget(m_ripple);
        layout->addWidget(click);
        m_note = captionLabel(studio_texts::noCursorPath);
        layout->addWidget(m_note);
        layout->addStretch(1);
        sync();
    }

    void sync() override {
        m_size->sync();
        const QSignalBlocker pressBlocker(m_press), rippleBlocker(m_ripple);
        m_press->setChecked(m.project().style.cursorPress);
        m_ripple->setChecked(m.project().style.clickRipple);
        m_note->setVisible(m.project().track->samples.empty());
        for (QWidget* child : findChildren<QAbstractButton*>()) child->update();
    }

private:
    StudioEditorModel& m;
    ValueSlider* m_size;
    QCheckBox* m_press;
    QCheckBox* m_ripple;
    QLabel* m_note;
};

class FormatInspector final : public InspectorPage {
public:
    explicit FormatInspector(StudioEditorModel& model) : m(model) {
        auto* layout = column(this);
        auto* card = new StudioCard(studio_texts::formatCard, QStringLiteral("aspectratio"));
        for (StudioAspect aspect : allStudioAspects) {
            auto* row = new AspectRow(aspect, [this, aspect] { return m.project().style.aspect == aspect; });
            connect(row, &QAbstractButton::clicked, this,
                    [this, aspect] { m.edit([aspect](StudioProject& p) { p.style.aspect = aspect; }); });
            card->content()->addWidget(row);
        }
        layout->addWidget(card);
        layout->addStretch(1);
    }

    void sync() override {
        for (QWidget* child : findChildren<QAbstractButton*>()) child->update();
    }

private:
    StudioEditorModel& m;
};

class AudioInspector final : public InspectorPage {
public:
    explicit AudioInspector(StudioEditorModel& model) : m(model) {
        auto* layout = column(this);
        auto* card = new StudioCard(studio_texts::volumeCard, QStringLiteral("speaker.wave.2"));
        m_sliders.append(new ValueSlider(
            studio_texts::systemSound, 0, 1.5, studio_listing::percent, [this] { return m.project().style.systemVolume; },
            [this](double v) { m.edit([v](StudioProject& p) { p.style.systemVolume = v; }); }));
        m_sliders.append(new ValueSlider(
            studio_texts::microphone, 0, 1.5, studio_listing::percent, [this] { return m.project().style.micVolume; },
            [this](double v) { m.edit([v](StudioProject& p) { p.style.micVolume = v; }); }));
        for (ValueSlider* s : m_sliders) card->content()->addWidget(s);
        layout->addWidget(card);
        layout->addStretch(1);
    }

    void sync() override {
        for (ValueSlider* s : m_sliders) s->sync();
    }

private:
    StudioEditorModel& m;
    QList<ValueSlider*> m_sliders;
};

class KeysInspector final : public InspectorPage {
public:
    explicit KeysInspector(StudioEditorModel& model) : m(model) {
        auto* layout = column(this);
        auto* card = new StudioCard(studio_texts::keysCard, QStringLiteral("keyboard"));
        m_show = checkBox(studio_texts::showKeys);
        connect(m_show, &QCheckBox::toggled, this,
                [this](bool on) { m.edit([on](StudioProject& p) { p.style.showKeys = on; }); });
        card->content()->addWidget(m_show);
        m_note = captionLabel(QString());
        card->content()->addWidget(m_note);
        layout->addWidget(card);
        layout->addStretch(1);
        sync();
    }

    void sync() override {
        const QSignalBlocker blocker(m_show);
        m_show->setChecked(m.project().style.showKeys);
        m_note->setText(studio_listing::keysNote(m.project().track->keys.size()));
    }

private:
    StudioEditorModel& m;
    QCheckBox* m_show;
    QLabel* m_note;
};

}  // namespace

InspectorPage* makeInspectorPage(StudioEditorModel& model) {
    switch (model.tab()) {
    case StudioTab::frame: return new FrameInspector(model);
    case StudioTab::cut: return new CutInspector(model);
    case StudioTab::zoom: return new ZoomInspector(model);
    case StudioTab::cursor: return new CursorInspector(model);
    case StudioTab::format: return new FormatInspector(model);
    case StudioTab::audio: return new AudioInspector(model);
    case StudioTab::keys: return new KeysInspector(model);
    }
    return new FrameInspector(model);
}

StudioInspector::StudioInspector(StudioEditorModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(18);
    m_header = new QLabel;
    QFont font = m_header->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    m_header->setFont(font);
    m_layout->addWidget(m_header);
    connect(&m_model, &StudioEditorModel::tabChanged, this, [this] { showTab(); });
    connect(&m_model, &StudioEditorModel::projectChanged, this, [this] {
        if (m_page) m_page->sync();
    });
    showTab();
}

void StudioInspector::showTab() {
    const StudioTab tab = m_model.tab();
    const QString title = studio_listing::tabTitle(tab);
    m_header->setText(QStringLiteral("<span style=\"font-family:'%1'\">%2</span>&nbsp;%3")
                          .arg(kit::SymbolCatalog::font(15).family(),
                               QString::fromUcs4(std::array<char32_t, 1>{
                                                     kit::SymbolCatalog::glyph(studio_listing::tabSymbol(tab))}
                                                     .data(),
                                                 1),
                               title.toHtmlEscaped()));
    m_header->setAccessibleName(title);
    InspectorPage*& page = m_pages[tab];
    if (!page) {
        page = makeInspectorPage(m_model);
        m_layout->addWidget(page, 1);
    } else {
        page->sync();
    }
    if (m_page && m_page != page) m_page->hide();
    m_page = page;
    // Shown now rather than on the next turn of the event loop: the tab changed at once.
    page->show();
}

}  // namespace velto
