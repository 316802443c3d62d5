#include "ui/search/FloatingSearch.h"

#include "core/clipboard/ClipboardStore.h"
#include "core/context/AppContextCategory.h"
#include "core/files/CaptureStore.h"
#include "core/files/FileLooks.h"
#include "core/logging/Log.h"
#include "core/files/ShelfStore.h"
#include "core/notes/NotesStore.h"
#include "core/settings/SettingsStore.h"
#include "platform/OverlayWindow.h"
#include "platform/WindowActivation.h"
#include "platform/Workspace.h"
#include "system/context/ContextService.h"
#include "system/context/MenuBarService.h"
#include "ui/kit/FileIconView.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/PlaceholderFit.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Transition.h"
#include "ui/kit/WindowBackdrop.h"
#include "ui/search/FileSearch.h"
#include "ui/search/SearchEngine.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>

#include <utility>
#include <QScrollBar>
#include <QWindow>

namespace velto {

namespace {

using FloatingSearchListing::Scope;

constexpr int kMargin = 24;
constexpr int kBoxWidth = FloatingSearchListing::kWidth - 2 * kMargin;
constexpr int kHeaderHeight = 84;
constexpr int kFooterHeight = 44;
constexpr int kRowHeight = 46;
constexpr int kRowSpacing = 2;
constexpr int kListPadding = 8;
constexpr int kListMax = 300;
constexpr int kEmptyHeight = 54;

QColor whiteAt(double opacity) { return kit::white(opacity); }

// One hit: icon tile, title over subtitle, the group's tag, the Return mark when highlighted.
class FloatingRow : public QWidget {
public:
    // `fileIcon`: a found file's own icon, drawn without the tile in place of the symbol.
    FloatingRow(const SearchResult& result, QIcon fileIcon, bool selected, QColor accent, std::function<void()> hover,
                std::function<void()> click)
        : m_result(result), m_fileIcon(std::move(fileIcon)), m_selected(selected), m_accent(accent),
          m_hover(std::move(hover)), m_click(std::move(click)) {
        setFixedHeight(kRowHeight);
        setAccessibleName(result.title);
        setObjectName(QStringLiteral("row-") + result.id);
    }
    const SearchResult& result() const { return m_result; }

protected:
    void enterEvent(QEnterEvent*) override {
        if (m_hover) m_hover();
    }
    void mousePressEvent(QMouseEvent*) override {
        if (m_click) m_click();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_selected) {
            QColor fill = m_accent;
            fill.setAlphaF(0.14);
            p.fillPath(kit::roundedRect(box, 12), fill);
            QColor line = m_accent;
            line.setAlphaF(0.25);
            p.setPen(QPen(line, 1));
            p.drawPath(kit::roundedRect(box, 12));
        }
        const QRectF tile(14, (height() - 26) / 2.0, 26, 26);
        if (!m_fileIcon.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(tile.toRect(), m_fileIcon.pixmap(QSize(26, 26), devicePixelRatioF()));
        } else {
            p.fillPath(kit::roundedRect(tile, 7), whiteAt(0.07));
            kit::drawSymbol(p, tile, m_result.symbol, 14, whiteAt(0.85));
        }
        double right = width() - 14;
        if (m_selected) {
            kit::drawSymbol(p, QRectF(right - 14, 0, 14, height()), u"return", 11, whiteAt(0.6));
            right -= 14 + 12;
        }
        const QFont tagFont = kit::systemFont(11, kit::Weight::medium);
        const QString tag = FloatingSearchListing::rowTag(m_result);
        const double tagWidth = QFontMetricsF(tagFont).horizontalAdvance(tag);
        p.setFont(tagFont);
        p.setPen(whiteAt(0.35));
        p.drawText(QRectF(right - tagWidth, 0, tagWidth, height()), Qt::AlignVCenter | Qt::AlignRight, tag);
        right -= tagWidth + 8;
        const double left = 14 + 26 + 12;
        const double room = std::max(0.0, right - left);
        const bool twoLines = m_result.subtitle && !m_result.subtitle->isEmpty();
        const QFont titleFont = kit::systemFont(14, kit::Weight::medium);
        p.setFont(titleFont);
        p.setPen(Qt::white);
        p.drawText(twoLines ? QRectF(left, 5, room, 20) : QRectF(left, 0, room, height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(titleFont).elidedText(m_result.title, Qt::ElideRight, room));
        if (twoLines) {
            const QFont subFont = kit::systemFont(11.5);
            p.setFont(subFont);
            p.setPen(whiteAt(0.5));
            p.drawText(QRectF(left, 25, room, 16), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(subFont).elidedText(*m_result.subtitle, Qt::ElideMiddle, room));
        }
    }

private:
    SearchResult m_result;
    QIcon m_fileIcon;
    bool m_selected;
    QColor m_accent;
    std::function<void()> m_hover;
    std::function<void()> m_click;
};

}  // namespace

// The window's content: the dark box with the header, the list and the footer. It covers the
// whole window, so that its appearing and leaving (scale about the box's top centre, fade) is
// drawn from one snapshot of all of it.
class FloatingSearchBox : public QWidget {
public:
    FloatingSearchBox(FloatingSearch& search, SettingsStore* settings, QWidget* parent)
        : QWidget(parent), m_search(search), m_settings(settings) {
        setObjectName(QStringLiteral("floating-search-box"));
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(FloatingSearchListing::kWidth, FloatingSearchListing::kHeight);
        m_field = new QLineEdit(this);
        m_field->setObjectName(QStringLiteral("floating-search-field"));
        m_field->setFrame(false);
        m_field->setFont(kit::systemFont(25));
        m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
        QPalette pal = m_field->palette();
        pal.setColor(QPalette::Base, Qt::transparent);
        pal.setColor(QPalette::Text, Qt::white);
        pal.setColor(QPalette::PlaceholderText, whiteAt(0.35));
        m_field->setPalette(pal);
        m_field->installEventFilter(this);
        connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_search.setQuery(text); });
        m_list = new QScrollArea(this);
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setAttribute(Qt::WA_TranslucentBackground);
        m_list->viewport()->setAutoFillBackground(false);
        m_listContent = new QWidget;
        m_listContent->setAttribute(Qt::WA_TranslucentBackground);
        m_list->setWidget(m_listContent);
        // setWidget turns the content's fill on, which marks it opaque: the box then leaves the
        // list's ground unpainted, black without a compositor. The box draws that ground itself.
        m_listContent->setAutoFillBackground(false);
        connect(&m_search, &FloatingSearch::stateChanged, this, &FloatingSearchBox::rebuild);
        // A found file's icon follows what the file looks learn of it.
        connect(&FileLooks::shared(), &FileLooks::changed, this, [this] {
            for (auto it = m_icons.cbegin(); it != m_icons.cend(); ++it) {
                if (FileLooks::shared().look(it.key()) == it->first) continue;
                m_icons.clear();
                rebuild();
                return;
            }
        });
        rebuild();
    }

    QLineEdit* field() const { return m_field; }

    // What lies under the window's backdrop area, blurred; none: the box's own dark fill.
    void setBackdrop(std::optional<kit::WindowBackdrop> backdrop) {
        m_backdrop = std::move(backdrop);
        m_backdropBrush = m_backdrop ? m_backdrop->brush(FloatingSearch::backdropArea().topLeft()) : QBrush();
        update();
    }
    const std::optional<kit::WindowBackdrop>& backdrop() const { return m_backdrop; }

    void rebuild() {
        const auto& s = m_search.state();
        if (m_field->text() != s.query) m_field->setText(s.query);
        m_field->setPlaceholderText(FloatingSearchListing::placeholder(s.scope, s.appName));
        // The longest placeholder needs under 11 points beside the scope keys.
        kit::fitPlaceholder(m_field, 10.5);
        const auto& rows = m_search.results();
        for (QWidget* row : m_rows) row->deleteLater(), row->hide();
        m_rows.clear();
        if (m_iconsOf != s.files) {
            m_icons.clear();
            m_iconsOf = s.files;
        }
        const QColor accent = kit::NotchPalette::forScheme(ColorScheme::dark, accentChoice()).accent;
        int y = kListPadding;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int index = int(i);
            QIcon icon;
            if (s.scope == Scope::files && rows[i].copyText) icon = fileIcon(*rows[i].copyText);
            auto* row = new FloatingRow(rows[i], icon, index == s.selection, accent,
                                        [this, index] {
                                            if (m_search.state().selection != index) m_search.move(index - m_search.state().selection);
                                        },
                                        [this, index] {
                                            const auto all = m_search.results();
                                            if (index < int(all.size())) m_search.run(all[std::size_t(index)]);
                                        });
            row->setParent(m_listContent);
            row->setGeometry(kListPadding, y, kBoxWidth - 2 * kListPadding, kRowHeight);
            row->show();
            m_rows.push_back(row);
            y += kRowHeight + kRowSpacing;
        }
        const int content = rows.empty() ? 0 : y - kRowSpacing + kListPadding;
        m_listContent->resize(kBoxWidth, content);
        m_listHeight = s.query.isEmpty() ? 0 : (rows.empty() ? kEmptyHeight : std::min(content, kListMax));
        m_emptyLine = rows.empty() && !s.query.isEmpty()
                          ? FloatingSearchListing::emptyLine(s.scope, s.query, s.isSearchingFiles)
                          : QString();
        m_list->setVisible(!rows.empty() && !s.query.isEmpty());
        layoutBox();
        if (s.selection >= 0 && s.selection < int(m_rows.size())) m_list->ensureWidgetVisible(m_rows[std::size_t(s.selection)], 0, 0);
        update();
    }

    QString emptyLine() const { return m_emptyLine; }
    QRect box() const { return m_box; }
    std::vector<QRect> scopeSegments() const { return m_segments; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_field || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const auto& s = m_search.state();
        const auto rows = m_search.results();
        const bool inRange = s.selection >= 0 && s.selection < int(rows.size());
        switch (key->key()) {
        case Qt::Key_Down: m_search.move(1); return true;
        case Qt::Key_Up: m_search.move(-1); return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: m_search.switchScope(); return true;
        case Qt::Key_Escape:
            if (!s.query.isEmpty()) m_search.setQuery(QString());
            else m_search.close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (key->modifiers().testFlag(Qt::ControlModifier)) {
                if (inRange) m_search.reveal(rows[std::size_t(s.selection)]);
            } else if (inRange) {
                m_search.run(rows[std::size_t(s.selection)]);
            }
            return true;
        default: break;
        }
        return QWidget::eventFilter(watched, event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        for (std::size_t i = 0; i < m_segments.size(); ++i)
            if (m_segments[i].contains(event->position().toPoint())) {
                const auto scopes = FloatingSearchListing::offeredScopes(m_search.state().appName.has_value());
                m_search.setScope(scopes[i]);
                return;
            }
        QWidget::mousePressEvent(event);
    }

    void paintEvent(QPaintEvent*) override {
        const auto& s = m_search.state();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(m_box);
        const QPainterPath outline = kit::roundedRect(box, 26);
        // The window is drawn dark whatever the desktop's scheme: the tint over what lies behind,
        // blurred, or over a fill of its own where the screen could not be read.
        if (m_backdrop) {
            p.fillPath(outline, m_backdropBrush);
            p.fillPath(outline, QColor::fromRgbF(0.07, 0.07, 0.07, 0.6));
        } else {
            p.fillPath(outline, QColor::fromRgbF(0.07, 0.07, 0.07, 0.94));
        }
        p.setPen(QPen(whiteAt(0.10), 1));
        p.drawPath(kit::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 25.5));
        // Header: the scope's icon.
        const QRectF icon(box.left() + 26, box.top() + (kHeaderHeight - 42) / 2.0, 42, 42);
        if (s.scope == Scope::app && !s.appIcon.isNull()) {
            s.appIcon.paint(&p, icon.toRect());
        } else {
            kit::drawSymbol(p, icon, s.scope == Scope::files ? u"folder.fill" : u"circle.hexagongrid.fill", 26,
                            whiteAt(0.9));
        }
        // The scope picker.
        const QColor accent = kit::NotchPalette::forScheme(ColorScheme::dark, accentChoice()).accent;
        if (!m_segments.empty()) {
            QRectF capsule = QRectF(m_segments.front()).united(QRectF(m_segments.back())).adjusted(-3, -3, 3, 3);
            p.fillPath(kit::roundedRect(capsule, capsule.height() / 2), kit::black(0.25));
            p.setPen(QPen(whiteAt(0.07), 1));
            p.drawPath(kit::roundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), capsule.height() / 2 - 0.5));
            const auto scopes = FloatingSearchListing::offeredScopes(s.appName.has_value());
            const QFont title = kit::systemFont(13, kit::Weight::semibold);
            for (std::size_t i = 0; i < scopes.size(); ++i) {
                const QRectF seg(m_segments[i]);
                const bool selected = scopes[i] == s.scope;
                if (selected) {
                    p.fillPath(kit::roundedRect(seg, seg.height() / 2), whiteAt(0.14));
                    QColor line = accent;
                    line.setAlphaF(0.35);
                    p.setPen(QPen(line, 1));
                    p.drawPath(kit::roundedRect(seg.adjusted(0.5, 0.5, -0.5, -0.5), seg.height() / 2 - 0.5));
                }
                const QColor ink = selected ? QColor(Qt::white) : whiteAt(0.6);
                const QRectF glyph(seg.left() + 12, seg.top(), 16, seg.height());
                if (scopes[i] == Scope::app && !s.appIcon.isNull())
                    s.appIcon.paint(&p, QRectF(glyph.left(), seg.center().y() - 8, 16, 16).toRect());
                else
                    kit::drawSymbol(p, glyph, FloatingSearchListing::scopeSymbol(scopes[i]), 11, ink);
                p.setFont(title);
                p.setPen(ink);
                p.drawText(QRectF(glyph.right() + 6, seg.top(), seg.right() - glyph.right() - 6 - 12, seg.height()),
                           Qt::AlignVCenter | Qt::AlignLeft, FloatingSearchListing::scopeTitle(scopes[i], s.appName));
            }
        }
        double y = box.top() + kHeaderHeight;
        if (!s.query.isEmpty()) {
            p.fillRect(QRectF(box.left(), y, box.width(), 1), whiteAt(0.06));
            y += 1;
            if (!m_emptyLine.isEmpty()) {
                p.setFont(kit::systemFont(13));
                p.setPen(whiteAt(0.45));
                p.drawText(QRectF(box.left() + 26, y, box.width() - 52, kEmptyHeight), Qt::AlignVCenter | Qt::AlignLeft,
                           m_emptyLine);
            }
            y += m_listHeight;
        }
        p.fillRect(QRectF(box.left(), y, box.width(), 1), whiteAt(0.06));
        y += 1;
        // Footer: key hints, right-aligned.
        double right = box.right() - 22;
        const auto hints = FloatingSearchListing::keyHints(s.scope);
        const QFont keyFont = kit::systemFont(11, kit::Weight::semibold);
        const QFont labelFont = kit::systemFont(12.5, kit::Weight::medium);
        for (auto it = hints.rbegin(); it != hints.rend(); ++it) {
            const double labelWidth = QFontMetricsF(labelFont).horizontalAdvance(it->second);
            p.setFont(labelFont);
            p.setPen(whiteAt(0.55));
            p.drawText(QRectF(right - labelWidth, y, labelWidth, kFooterHeight), Qt::AlignVCenter, it->second);
            right -= labelWidth + 7;
            const double keyWidth = std::max(24.0, QFontMetricsF(keyFont).horizontalAdvance(it->first) + 14);
            const QRectF cap(right - keyWidth, y + (kFooterHeight - 22) / 2.0, keyWidth, 22);
            p.fillPath(kit::roundedRect(cap, 6), whiteAt(0.08));
            p.setPen(QPen(whiteAt(0.10), 0.5));
            p.drawPath(kit::roundedRect(cap, 6));
            p.setFont(keyFont);
            p.setPen(whiteAt(0.75));
            p.drawText(cap, Qt::AlignCenter, it->first);
            right -= keyWidth + 18;
        }
    }

private:
    // Made once per found file while the list shows it, from what the file looks said then.
    QIcon fileIcon(const QString& path) {
        auto it = m_icons.find(path);
        if (it == m_icons.end()) {
            const FileLook look = FileLooks::shared().look(path);
            it = m_icons.insert(path, {look, kit::FileIconView::iconFor(path, look)});
        }
        return it->second;
    }

    AccentChoice accentChoice() const { return m_settings ? m_settings->settings().accent : AccentChoice::silver; }

    void layoutBox() {
        const auto& s = m_search.state();
        const int height = kHeaderHeight + (s.query.isEmpty() ? 0 : 1 + m_listHeight) + 1 + kFooterHeight;
        m_box = QRect(kMargin, kMargin, kBoxWidth, height);
        // The picker: segments sized to their titles, right-aligned in the header.
        const auto scopes = FloatingSearchListing::offeredScopes(s.appName.has_value());
        const QFont title = kit::systemFont(13, kit::Weight::semibold);
        std::vector<int> widths;
        int total = 0;
        for (Scope scope : scopes) {
            const int w = 12 + 16 + 6 +
                          int(std::ceil(QFontMetricsF(title).horizontalAdvance(FloatingSearchListing::scopeTitle(scope, s.appName)))) +
                          12;
            widths.push_back(w);
            total += w;
        }
        total += 2 * int(scopes.size() - 1);
        int x = m_box.right() - 26 - 3 - total;
        const int top = m_box.top() + (kHeaderHeight - 30) / 2;
        m_segments.clear();
        for (int w : widths) {
            m_segments.emplace_back(x, top, w, 30);
            x += w + 2;
        }
        const int fieldLeft = m_box.left() + 26 + 42 + 16;
        m_field->setGeometry(fieldLeft, m_box.top() + (kHeaderHeight - 40) / 2,
                             m_segments.front().left() - 3 - 16 - fieldLeft, 40);
        m_list->setGeometry(m_box.left(), m_box.top() + kHeaderHeight + 1, kBoxWidth, m_listHeight);
        // Shaped to the box: without a compositor the rest of the window would be drawn black, and
        // clicks beside the box reach the windows below.
        window()->setMask(QRegion(kit::roundedRect(QRectF(m_box), 26).toFillPolygon().toPolygon()));
    }

    FloatingSearch& m_search;
    SettingsStore* m_settings;
    QLineEdit* m_field;
    QScrollArea* m_list;
    QWidget* m_listContent;
    std::vector<QWidget*> m_rows;
    std::vector<QRect> m_segments;
    QRect m_box;
    int m_listHeight = 0;
    QString m_emptyLine;
    QHash<QString, std::pair<FileLook, QIcon>> m_icons;
    QStringList m_iconsOf;
    std::optional<kit::WindowBackdrop> m_backdrop;
    QBrush m_backdropBrush;
};

// The frameless window above everything that holds the box; losing the keyboard closes it.
class FloatingSearchWindow : public QWidget {
public:
    FloatingSearchWindow(FloatingSearch& search, SettingsStore* settings) : m_search(search) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowTitle(QStringLiteral("Velto Deck — Buscar"));
        setObjectName(QStringLiteral("floating-search"));
        setFixedSize(FloatingSearchListing::kWidth, FloatingSearchListing::kHeight);
        m_box = new FloatingSearchBox(search, settings, this);
        // Losing the keyboard (a click elsewhere, another window in front) closes the window; the
        // window system's own focus events are followed, in their order.
        winId();
        windowactivation::watchKeyboard(windowHandle(), this, [this](bool has) {
            if (has) {
                m_hadKeyboard = true;
            } else if (std::exchange(m_hadKeyboard, false) && m_search.state().isVisible) {
                m_search.close();
            }
        });
    }
    FloatingSearchBox* box() const { return m_box; }
    // Before a hidden window is shown again: a loss counts only after this opening has gained
    // the keyboard, not the previous opening's loss read late.
    void opening() {
        if (!isVisible()) m_hadKeyboard = false;
    }

private:
    FloatingSearch& m_search;
    FloatingSearchBox* m_box;
    bool m_hadKeyboard = false;
};

namespace {

// The box grows from 97 % about its top centre and fades in; leaving, the reverse.
kit::Transition boxMotion() {
    const QPointF topCentre(0.5, double(kMargin) / FloatingSearchListing::kHeight);
    return kit::Transition::scale(0.97, topCentre).combined(kit::Transition::opacity());
}

const kit::Animation kBoxSpring = kit::Animation::spring(0.24, 0.86);

// For the traces, which never carry the query.
const char* scopeName(Scope scope) {
    switch (scope) {
    case Scope::app: return "app";
    case Scope::velto: return "velto";
    case Scope::files: return "files";
    }
    return "?";
}

}  // namespace

FloatingSearch::FloatingSearch(SearchEngine& engine, SettingsStore& settings, Workspace& workspace,
                               std::shared_ptr<FileIndex> fileIndex, Clock& clock, QString home, ScreenGrabber* grabber,
                               QObject* parent)
    : QObject(parent), m_engine(engine), m_settings(settings), m_workspace(workspace), m_clock(clock),
      m_home(std::move(home)), m_grabber(grabber), m_files(std::make_unique<FileSearch>(m_home, std::move(fileIndex))) {
    connect(m_files.get(), &FileSearch::found, this, [this](const QStringList& files) {
        m_state.files = files.mid(0, 30);
        m_state.isSearchingFiles = false;
        Log::debug(Log::app(), QStringLiteral("Busca flutuante: %1 arquivos").arg(m_state.files.size()));
        refresh();
    });
    connect(&m_engine, &SearchEngine::sourcesChanged, this, &FloatingSearch::sourcesChanged);
}

void FloatingSearch::sourcesChanged() {
    if (m_state.isVisible && !m_state.query.isEmpty() && m_state.scope != Scope::files) refresh();
}

// Made on the first opening: a program that never searches never pays for the window.
FloatingSearchWindow& FloatingSearch::ensureWindow() {
    if (!m_window) {
        m_window = std::make_unique<FloatingSearchWindow>(*this, &m_settings);
        kit::installPalette(m_window.get(), kit::NotchPalette::forScheme(ColorScheme::dark, m_settings.settings().accent));
    }
    return *m_window;
}

FloatingSearch::~FloatingSearch() {
    if (m_hide) m_clock.cancel(m_hide);
}

QWidget* FloatingSearch::window() const { return m_window.get(); }

QRect FloatingSearch::backdropArea() {
    // The box at its tallest: the header, the longest list and the footer hang from the margin.
    return QRect(kMargin, kMargin, kBoxWidth, FloatingSearchListing::kHeight - kMargin);
}

QLineEdit* FloatingSearch::field() const { return m_window ? m_window->box()->field() : nullptr; }

void FloatingSearch::open(quint32 userTime) {
    const std::optional<FrontApp> front = m_engine.frontApp();
    m_state.appName.reset();
    m_state.appIcon = QIcon();
    if (front) {
        const bool hasContext = m_engine.hasSmartContext();
        // The file manager in front always offers its scope, like an application with a context.
        if (hasContext || categoryFor(front->bundleID) == AppContextCategory::finder) m_state.appName = front->name;
        m_state.appIcon = m_engine.appIcon(front->bundleID);
    }
    m_state.scope = m_state.appName ? Scope::app : Scope::velto;
    m_state.query.clear();
    m_state.selection = 0;
    m_state.files.clear();
    if (front) m_engine.readMenus(*front);

    QRect area;
    if (m_screenArea) {
        area = m_screenArea();
    } else if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
        area = screen->availableGeometry();
    } else if (QScreen* primary = QGuiApplication::primaryScreen()) {
        area = primary->availableGeometry();
    }
    if (m_hide) m_clock.cancel(m_hide), m_hide = 0;
    FloatingSearchWindow& w = ensureWindow();
    // The box hangs 24 points inside the window (its shadow's room).
    const QPoint origin = FloatingSearchListing::windowOrigin(area);
    w.move(origin.x(), origin.y() - 24);
    searchFiles();
    refresh();
    const bool wasShown = w.isVisible() && m_state.isVisible;
    // What lies under the box, read before the window maps (once shown it would read itself).
    if (!w.isVisible()) w.box()->setBackdrop(kit::WindowBackdrop::read(m_grabber, backdropArea().translated(w.pos())));
    w.opening();
    w.show();
    overlay::applyWindowManagerHints(w.windowHandle());
    w.raise();
    w.activateWindow();
    // The hot key's press is the user's action that lets the window take the keyboard.
    windowactivation::activateAt(w.windowHandle(), userTime);
    w.box()->field()->setFocus(Qt::ActiveWindowFocusReason);
    m_state.isVisible = true;
    if (!wasShown) kit::insert(w.box(), boxMotion(), kBoxSpring);
    Log::debug(Log::app(), QStringLiteral("Busca flutuante aberta (escopo %1)").arg(QLatin1String(scopeName(m_state.scope))));
    changed();
}

void FloatingSearch::close() {
    if (!m_window || !m_window->isVisible()) return;
    m_files->stop();
    m_state.isSearchingFiles = false;
    const bool wasVisible = m_state.isVisible;
    m_state.isVisible = false;
    if (wasVisible) kit::remove(m_window->box(), boxMotion(), {}, kBoxSpring);
    Log::debug(Log::app(), QStringLiteral("Busca flutuante fechada"));
    changed();
    QPointer<FloatingSearch> self(this);
    if (m_hide) m_clock.cancel(m_hide);
    m_hide = m_clock.schedule(kHideDelay, [self] {
        if (!self) return;
        self->m_hide = 0;
        if (!self->m_state.isVisible) self->m_window->hide();
    });
}

void FloatingSearch::setQuery(const QString& query) {
    if (m_state.query == query) return;
    m_state.query = query;
    m_state.selection = 0;
    searchFiles();
    refresh();
}

void FloatingSearch::setScope(Scope scope) {
    if (m_state.scope == scope) return;
    m_state.scope = scope;
    Log::debug(Log::app(), QStringLiteral("Busca flutuante: escopo %1").arg(QLatin1String(scopeName(scope))));
    m_state.selection = 0;
    searchFiles();
    refresh();
}

void FloatingSearch::switchScope() { setScope(FloatingSearchListing::nextScope(m_state.scope, m_state.appName.has_value())); }

void FloatingSearch::move(int step) {
    const int count = int(m_results.size());
    if (count < 1) return;
    const int next = ((m_state.selection + step) % count + count) % count;
    if (next == m_state.selection) return;
    m_state.selection = next;
    changed();
}

void FloatingSearch::searchFiles() {
    const QString term = FloatingSearchListing::fileTerm(m_state.query);
    if (m_state.scope == Scope::files && FloatingSearchListing::searchesFiles(term)) {
        m_state.isSearchingFiles = true;
        m_files->start(term);
    } else {
        m_files->stop();
        m_state.files.clear();
        m_state.isSearchingFiles = false;
    }
}

void FloatingSearch::refresh() {
    m_results.clear();
    if (!m_state.query.isEmpty()) {
        switch (m_state.scope) {
        case Scope::app:
            m_results = m_engine.search(m_state.query, nullptr, 8, {SearchGroup::currentApp});
            break;
        case Scope::velto: {
            QSet<SearchGroup> groups = SearchEngine::everyGroup();
            groups.remove(SearchGroup::currentApp);
            m_results = m_engine.search(m_state.query, nullptr, 4, groups);
            break;
        }
        case Scope::files:
            m_results = FloatingSearchListing::fileResults(m_state.files, m_home, [workspace = &m_workspace](const QString& path) {
                workspace->open(QUrl::fromLocalFile(path));
            });
            break;
        }
    }
    changed();
}

void FloatingSearch::changed() { Q_EMIT stateChanged(); }

void FloatingSearch::run(const SearchResult& result) {
    close();
    auto open = result.open;
    m_clock.schedule(kRunDelay, [open] {
        if (open) open();
    });
}

void FloatingSearch::reveal(const SearchResult& result) {
    if (!result.copyText || m_state.scope != Scope::files) return;
    close();
    m_workspace.reveal({QUrl::fromLocalFile(*result.copyText)});
}

}  // namespace velto
