#include "ui/studio/tabs/FrameTab.h"

#include "system/studio/StudioArtwork.h"
#include "system/studio/StudioWallpapers.h"
#include "ui/kit/ChooserEntries.h"
#include "ui/kit/ChooserFolder.h"
#include "ui/kit/NotchPalette.h"
#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioPanels.h"
#include "ui/studio/StudioWidgets.h"
#include "ui/studio/tabs/TabControls.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace velto {

using namespace studiotabs;

namespace {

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
        // 58 wide where four fit beside each other; narrower where the inspector's scroll bar
        // takes its share of the column, so that the card never outgrows it.
        setMinimumSize(44, 38);
        setMaximumSize(58, 38);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override { return {58, 38}; }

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
            // Opens beside the picture in use, else in the home folder.
            const auto* current = std::get_if<StudioBackground::Wallpaper>(&m.project().style.background.value);
            QFileDialog dialog(window(), QString(), kit::chooserFolder(current ? current->path : QString()),
                               imageFilter());
            kit::writeEntriesInAppLocale(dialog);
            dialog.setFileMode(QFileDialog::ExistingFile);
            if (dialog.exec() != QDialog::Accepted) return;
            const QString path = dialog.selectedFiles().value(0);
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

}  // namespace

InspectorPage* makeFrameTab(StudioEditorModel& model) { return new FrameInspector(model); }

}  // namespace velto
