#include "ui/capture/RecordingBar.h"

#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/DesktopPreferences.h"
#include "platform/OverlayWindow.h"
#include "system/capture/CaptureActions.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Observable.h"
#include "ui/kit/SymbolCatalog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>
#include <QAbstractButton>

namespace velto {

namespace recording_bar {

QString modeTitle(bool studio) { return studio ? QStringLiteral("Zoom") : QStringLiteral("Simples"); }
QString modeSymbol(bool studio) { return studio ? QStringLiteral("plus.magnifyingglass") : QStringLiteral("rectangle"); }

QString windowTitle(const RecordableWindow& window) {
    return window.app + QStringLiteral(" — ") + (window.title.isEmpty() ? QStringLiteral("sem título") : window.title);
}

QRect panelGeometry(const QRect& screen, const QRect& available) {
    const int x = screen.center().x() + 1 - kPanelWidth / 2;
    const int bottom = available.y() + available.height() - kAboveBottom;
    return QRect(x, bottom - kPanelHeight, kPanelWidth, kPanelHeight);
}

}  // namespace recording_bar

namespace {

constexpr int kMargin = 6;
constexpr int kInset = 10;
constexpr int kRowHeight = 64;
constexpr double kCorner = 18;

// One item of the bar: a symbol above an optional title, a hover wash for buttons and the accent
// wash for switches that are on.
class BarItem final : public QAbstractButton {
public:
    BarItem(QString symbol, QString title, QWidget* parent = nullptr)
        : QAbstractButton(parent), m_symbol(std::move(symbol)) {
        setText(title);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(title.isEmpty() ? recording_bar::close : title);
        setMinimumSize(title.isEmpty() ? 36 : 64, 50);
    }

    void setSymbol(const QString& symbol) {
        m_symbol = symbol;
        update();
    }
    // A switch: dim and without wash while off.
    void setSwitch(bool on) {
        m_switch = true;
        m_on = on;
        update();
    }
    bool isOn() const { return m_on; }

    QSize sizeHint() const override {
        const bool titled = !text().isEmpty();
        const int advance = titled ? QFontMetrics(kit::systemFont(11, kit::Weight::semibold)).horizontalAdvance(text()) : 0;
        return QSize(std::max(titled ? 64 : 36, advance + 16), 50);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const kit::NotchPalette& palette = kit::paletteOf(this);
        QColor wash = Qt::transparent;
        if (m_switch && m_on) {
            wash = palette.accent;
            wash.setAlphaF(0.16);
        } else if (!m_switch && underMouse()) {
            wash = palette.primary;
            wash.setAlphaF(0.08);
        }
        if (wash.alpha() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(wash);
            p.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        const bool dim = m_switch && !m_on;
        const QColor ink = dim ? palette.secondary : palette.primary;
        const bool titled = !text().isEmpty();
        const double symbolHeight = 22;
        const double textHeight = titled ? 14 : 0;
        const double top = (height() - symbolHeight - (titled ? 3 + textHeight : 0)) / 2;
        kit::drawSymbol(p, QRectF(0, top, width(), symbolHeight), m_symbol, 18, ink);
        if (titled) {
            p.setFont(kit::systemFont(11, kit::Weight::semibold));
            p.setPen(ink);
            p.drawText(QRectF(0, top + symbolHeight + 3, width(), textHeight), Qt::AlignCenter, text());
        }
    }

private:
    QString m_symbol;
    bool m_switch = false;
    bool m_on = false;
};

class Divider final : public QWidget {
public:
    Divider() { setFixedSize(1 + 2 * 6, 36); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor ink = kit::paletteOf(this).primary;
        ink.setAlphaF(0.12);
        p.fillRect(QRect(6, 0, 1, height()), ink);
    }
};

// The panel: clear around the rounded row, which is drawn in the palette's surface with a thin
// light border. Without a compositor the window is shaped to the row instead.
class BarPanel final : public QWidget {
public:
    BarPanel() : QWidget(nullptr, overlay::windowFlags()) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_X11DoNotAcceptFocus);
        setAttribute(Qt::WA_DeleteOnClose);
        m_composited = overlay::hasCompositor();
        if (m_composited) setAttribute(Qt::WA_TranslucentBackground);
        setAccessibleName(QStringLiteral("Gravação de tela"));
    }

    QRectF rowRect() const {
        QRectF row = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
        const double width = std::min(row.width(), double(m_rowWidth));
        return QRectF(row.center().x() - width / 2, row.y(), width, row.height());
    }
    void setRowWidth(int width) {
        m_rowWidth = width;
        if (!m_composited) {
            QPainterPath path;
            path.addRoundedRect(rowRect(), kCorner, kCorner);
            setMask(QRegion(path.toFillPolygon().toPolygon()));
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const kit::NotchPalette& palette = kit::paletteOf(this);
        QPainterPath path;
        path.addRoundedRect(rowRect(), kCorner, kCorner);
        p.fillPath(path, palette.background);
        p.setPen(QPen(kit::white(0.18), 1));
        p.drawPath(path);
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        overlay::applyWindowManagerHints(windowHandle());
    }

private:
    bool m_composited = false;
    int m_rowWidth = recording_bar::kPanelWidth;
};

}  // namespace

RecordingBar::RecordingBar(SettingsStore& settings, ScreenList& screens, CaptureActions& captures, Clock& clock,
                           DesktopPreferences& desktop, QObject* parent)
    : QObject(parent), m_settings(settings), m_screens(screens), m_captures(captures), m_clock(clock),
      m_desktop(desktop) {}

RecordingBar::~RecordingBar() { close(); }

void RecordingBar::close() {
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
    }
    m_panel = nullptr;
}

void RecordingBar::startAfterDelay(const RecordingTarget& target) {
    close();
    CaptureActions* captures = &m_captures;
    QPointer<RecordingBar> self(this);
    m_clock.schedule(recording_bar::kStartDelay, [self, captures, target] {
        if (self) captures->startRecording(target);
    });
}

void RecordingBar::show() {
    close();
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;  // nowhere to place it
    // The screen the bar opened on is the one "Tela" records, wherever the pointer goes.
    std::optional<ScreenInfo> info = m_screens.screenUnderPointer();
    if (!info) {
        const auto all = m_screens.screens();
        if (!all.empty()) info = all.front();
    }
    const quint32 screenId = info ? info->id : 0;

    auto* panel = new BarPanel;
    m_panel = panel;
    const AppSettings& chosen = m_settings.settings();
    kit::installPalette(panel, kit::NotchPalette::forScheme(kit::colorScheme(chosen.theme, m_desktop.colorScheme()),
                                                            chosen.accent));
    panel->setGeometry(recording_bar::panelGeometry(screen->geometry(), screen->availableGeometry()));

    auto* row = new QWidget(panel);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kInset, 0, kInset, 0);
    layout->setSpacing(4);
    auto add = [layout](QWidget* w) { layout->addWidget(w, 0, Qt::AlignVCenter); };
    auto button = [this, add](const QString& symbol, const QString& title, std::function<void()> action) {
        auto* item = new BarItem(symbol, title);
        if (action) QObject::connect(item, &QAbstractButton::clicked, m_panel, std::move(action));
        add(item);
        return item;
    };
    button(QStringLiteral("xmark"), QString(), [this] { close(); })->setToolTip(recording_bar::close);
    add(new Divider);
    button(QStringLiteral("display"), recording_bar::screen,
           [this, screenId] { startAfterDelay(RecordingTarget::display(screenId)); });

    // The window list is read once, when the bar opens.
    const std::vector<RecordableWindow> windows = m_captures.recorder() ? m_captures.recorder()->availableWindows()
                                                                          : std::vector<RecordableWindow>();
    auto* menu = new QMenu(panel);
    if (windows.empty()) menu->addAction(recording_bar::noWindows)->setEnabled(false);
    for (const RecordableWindow& w : windows) {
        const quint32 id = w.id;
        menu->addAction(recording_bar::windowTitle(w), panel,
                        [this, id] { startAfterDelay(RecordingTarget::window(id)); });
    }
    BarItem* windowItem = button(QStringLiteral("macwindow.on.rectangle"), recording_bar::window, {});
    QObject::connect(windowItem, &QAbstractButton::clicked, menu,
                     [menu, windowItem] { menu->popup(windowItem->mapToGlobal(QPoint(0, windowItem->height()))); });
    button(QStringLiteral("rectangle.dashed"), recording_bar::region, [this] {
        CaptureActions* captures = &m_captures;
        close();
        captures->recordRegion();
    });
    add(new Divider);

    // The switches write the settings at once; each reads them back when drawn.
    auto toggle = [this, button](const QString& on, const QString& off, const QString& title,
                                 kit::Binding<bool> binding) {
        BarItem* item = button(on, title, {});
        auto sync = [item, on, off, binding] {
            item->setSwitch(binding.get());
            item->setSymbol(binding.get() ? on : off);
        };
        sync();
        QObject::connect(item, &QAbstractButton::clicked, item, [binding, sync] {
            binding.set(!binding.get());
            sync();
        });
        return item;
    };
    SettingsStore* settings = &m_settings;
    auto field = [settings](bool AppSettings::*member) {
        return kit::Binding<bool>([settings, member] { return settings->settings().*member; },
                                  [settings, member](const bool& v) { settings->update([&](AppSettings& s) { s.*member = v; }); });
    };
    toggle(QStringLiteral("speaker.wave.2.fill"), QStringLiteral("speaker.slash"), recording_bar::systemAudio,
           field(&AppSettings::recordSystemAudio));
    toggle(QStringLiteral("mic.fill"), QStringLiteral("mic.slash"), recording_bar::microphone,
           field(&AppSettings::recordMicrophone));
    toggle(QStringLiteral("command"), QStringLiteral("command"), recording_bar::keys, field(&AppSettings::studioRecordKeys))
        ->setToolTip(recording_bar::keysHelp);
    add(new Divider);
    const kit::Binding<bool> studio = field(&AppSettings::studioMode);
    BarItem* mode = toggle(recording_bar::modeSymbol(true), recording_bar::modeSymbol(false),
                           recording_bar::modeTitle(studio.get()), studio);
    mode->setToolTip(recording_bar::modeHelp);
    QObject::connect(mode, &QAbstractButton::clicked, mode, [mode, studio] {
        mode->setText(recording_bar::modeTitle(studio.get()));
        mode->setAccessibleName(mode->text());
        mode->setMinimumWidth(mode->sizeHint().width());
    });

    row->adjustSize();
    const int rowWidth = std::min(row->sizeHint().width(), recording_bar::kPanelWidth - 2 * kMargin);
    row->setGeometry((recording_bar::kPanelWidth - rowWidth) / 2, kMargin, rowWidth, kRowHeight);
    panel->setRowWidth(rowWidth);
    panel->show();
}

}  // namespace velto
