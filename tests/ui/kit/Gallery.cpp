#include "Gallery.h"

#include "ui/kit/Brand.h"
#include "ui/kit/BrandLogo.h"
#include "ui/kit/EmptyModulesView.h"
#include "ui/kit/FeedbackToast.h"
#include "ui/kit/FileIconView.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/ModuleFailureView.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/NotchSegmented.h"
#include "ui/kit/NotchShape.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/RevealInFinderLink.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/Transition.h"
#include "ui/kit/WhiteGlow.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QGridLayout>
#include <QPainter>

namespace velto::test {

namespace {

class Board : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), kit::paletteOf(this).background);
    }
};

// A strip of the always-black notch, for controls made for it.
class BlackStrip : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
    }
};

// The notch outline filled black with a hairline rim, the way the panel draws it.
class OutlineView : public QWidget {
public:
    OutlineView(kit::NotchShape shape, QSize size) : m_shape(shape) { setFixedSize(size); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = m_shape.path(QRectF(rect()).adjusted(0, 0, 0, -1));
        p.fillPath(path, Qt::black);
        p.strokePath(path, QPen(kit::white(0.35), 1));
    }

private:
    kit::NotchShape m_shape;
};

// The notch glyph drawn in the palette's primary colour, as a menu bar would tint it.
class GlyphView : public QWidget {
public:
    GlyphView() { setFixedSize(kit::Brand::notchSymbolSize(18).toSize() * 2); }

protected:
    void paintEvent(QPaintEvent*) override {
        QImage g = kit::Brand::notchSymbol(18, 2);
        QPainter gp(&g);
        gp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        gp.fillRect(g.rect(), kit::paletteOf(this).primary);
        gp.end();
        g.setDevicePixelRatio(1);
        QPainter(this).drawImage(0, 0, g);
    }
};

// A still frame of a transition: the widget drawn through the effect at one amount.
QWidget* frozenTransition(QWidget* content, kit::TransitionLook (*look)(double), double amount) {
    content->setGraphicsEffect(
        new kit::TransitionEffect([look](double a, QSizeF) { return look(a); }, amount));
    return content;
}

QWidget* cell(const QString& caption, QWidget* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    auto* label = new kit::Text(caption, 10, kit::Weight::medium);
    label->setRole(kit::PaletteRole::tertiary);
    auto* box = new QWidget;
    kit::Stack::vertical(6).crossAlignment(Qt::AlignLeft).add(label).add(control).spring().install(box);
    return box;
}

kit::Text* text(const QString& s, double points, kit::Weight w = kit::Weight::regular,
                kit::PaletteRole role = kit::PaletteRole::primary) {
    auto* t = new kit::Text(s, points, w);
    t->setRole(role);
    return t;
}

}  // namespace

QWidget* buildGallery(const kit::NotchPalette& palette) {
    auto* board = new Board;
    kit::installPalette(board, palette);
    auto* grid = new QGridLayout(board);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(22);
    int row = 0, col = 0;
    auto put = [&](QWidget* w, int span = 1) {
        if (col + span > 4) {
            ++row;
            col = 0;
        }
        grid->addWidget(w, row, col, 1, span, Qt::AlignLeft | Qt::AlignTop);
        col += span;
    };

    put(cell(QStringLiteral("NotchIconButton 22 / 28"),
             kit::container(kit::Stack::horizontal(8)
                                .add(new kit::NotchIconButton(QStringLiteral("xmark"), QStringLiteral("Fechar"), 22, {}))
                                .add(new kit::NotchIconButton(QStringLiteral("gearshape.fill"), QStringLiteral("Ajustes"), 28, {}))
                                .add(new kit::NotchIconButton(QStringLiteral("magnifyingglass"), QStringLiteral("Buscar"), 24, {}))
                                .layout()),
             "icon-buttons"));
    auto* iconButton = new kit::NotchIconButton(QStringLiteral("play.fill"), QStringLiteral("Tocar"), 22, {});
    put(cell(QStringLiteral("NotchIconButton (hover)"), iconButton, "icon-button-hover"));
    put(cell(QStringLiteral("NotchActionButton"),
             new kit::NotchActionButton(QStringLiteral("Tentar novamente"), QStringLiteral("arrow.clockwise"), false, false, {}),
             "action-plain"));
    put(cell(QStringLiteral("NotchActionButton prominent"),
             new kit::NotchActionButton(QStringLiteral("Exportar"), QStringLiteral("square.and.arrow.up"), true, false, {}),
             "action-prominent"));
    auto* busy = new kit::NotchActionButton(QStringLiteral("Enviando"), QStringLiteral("tray.and.arrow.down"), true, true, {});
    put(cell(QStringLiteral("NotchActionButton busy"), busy, "action-busy"));
    put(cell(QStringLiteral("NotchLinkButton"), new kit::NotchLinkButton(QStringLiteral("Abrir câmera"), {}), "link-button"));
    put(cell(QStringLiteral("KeyCap"),
             kit::container(kit::Stack::horizontal(6)
                                .add(new kit::KeyCap(QStringLiteral("Alt+Super+N")))
                                .add(new kit::KeyCap(QStringLiteral("Ctrl+Espaço")))
                                .add(new kit::KeyCap(QString()))
                                .layout()),
             "keycaps"));
    auto* emptyCap = new kit::KeyCap(QString());
    put(cell(QStringLiteral("KeyCap (empty)"), emptyCap, "keycap-empty"));

    static QString filled = QStringLiteral("relatório");
    auto* field = new kit::NotchTextField(QStringLiteral("Buscar texto"), kit::Binding<QString>::constant(QString()),
                                     QStringLiteral("text.magnifyingglass"));
    field->setFixedWidth(220);
    put(cell(QStringLiteral("NotchTextField"), field, "text-field"));
    auto* field2 = new kit::NotchTextField(QStringLiteral("Nome"), kit::Binding<QString>::to(filled));
    field2->setFixedWidth(220);
    put(cell(QStringLiteral("NotchTextField (text)"), field2, "text-field-filled"));
    enum class Scope { day, week, month };
    auto* seg = new kit::NotchSegmented<Scope>({{Scope::day, QStringLiteral("Dia"), std::nullopt},
                                           {Scope::week, QStringLiteral("Semana"), QStringLiteral("calendar")},
                                           {Scope::month, QString(), QStringLiteral("square.grid.2x2")}},
                                          kit::Binding<Scope>::constant(Scope::week));
    put(cell(QStringLiteral("NotchSegmented"), seg, "segmented"));
    put(cell(QStringLiteral("ProgressRing 0 / 0.5 / 1.7 / indeterminate"),
             kit::container(kit::Stack::horizontal(10)
                                .add(new kit::ProgressRing(0.0, 2.5, palette.accent))
                                .add(new kit::ProgressRing(0.5, 2.5, palette.accent))
                                .add(new kit::ProgressRing(1.7, 2.5, palette.accent))
                                .add(new kit::ProgressRing(std::nullopt, 2.5, palette.accent))
                                .layout()),
             "rings"));
    for (auto* ring : board->findChildren<kit::ProgressRing*>()) kit::frame(ring, 22, 22);

    auto* card = new kit::NotchCard(12, text(QStringLiteral("Conteúdo do cartão"), 12, kit::Weight::medium));
    put(cell(QStringLiteral("NotchCard padding 12"), card, "notch-card"));
    auto* glassContent = text(QStringLiteral("GlassCard"), 12, kit::Weight::semibold);
    glassContent->setContentsMargins(0, 0, 0, 0);
    auto* glassInner = kit::container(kit::Stack::horizontal().padding(14, 10).add(glassContent).layout());
    put(cell(QStringLiteral("GlassCard radius 16"), new kit::GlassCard(glassInner, 16), "glass-card"));
    auto* glowing = new kit::SymbolView(QStringLiteral("play.fill"), 24);
    glowing->setColor(Qt::white);
    glowing->setGraphicsEffect(new kit::WhiteGlow(1.0, Qt::white));
    auto* glowHost = kit::container(kit::Stack::horizontal().padding(14).add(glowing).layout());
    put(cell(QStringLiteral("WhiteGlow"), glowHost, "glow"));
    put(cell(QStringLiteral("FileIconView 32"),
             kit::container(kit::Stack::horizontal(8)
                                .add(new kit::FileIconView(QUrl::fromLocalFile(QDir::tempPath()), 32))
                                .add(new kit::FileIconView(QUrl::fromLocalFile(QStringLiteral("/nowhere/missing.txt")), 32))
                                .layout()),
             "file-icons"));

    ActivityEvent done;
    done.symbol = QStringLiteral("checkmark.circle.fill");
    done.title = QStringLiteral("Compactado");
    done.detail = QStringLiteral("arquivos.zip · 3 itens");
    done.style = FeedbackStyle::success;
    done.fileURLs = QList<QUrl>{QUrl::fromLocalFile(QDir::tempPath())};
    auto* toastDark = new kit::FeedbackToast(done, nullptr);
    ActivityEvent failed;
    failed.symbol = QStringLiteral("exclamationmark.triangle.fill");
    failed.title = QStringLiteral("Não foi possível mover");
    failed.style = FeedbackStyle::error;
    put(cell(QStringLiteral("FeedbackToast success + reveal"), toastDark, "toast"), 2);
    put(cell(QStringLiteral("FeedbackToast error"),
             new kit::FeedbackToast(failed, nullptr),
             "toast-error"),
        2);

    auto* strip = new BlackStrip;
    auto* revealHover = new kit::RevealInFinderLink({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))}, true, nullptr);
    kit::Stack::horizontal(10)
        .padding(12, 10)
        .add(new kit::RevealInFinderLink({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))}, false, nullptr))
        .add(new kit::RevealInFinderLink({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))}, true, nullptr))
        .add(revealHover)
        .install(strip);
    revealHover->setObjectName(QStringLiteral("reveal-hover"));
    put(cell(QStringLiteral("RevealInFinderLink (on the notch): full, compact, hover"), strip, "reveal"), 2);
    put(cell(QStringLiteral("NotchShape 200×32 (6, 14) and 300×60 (10, 24)"),
             kit::container(kit::Stack::horizontal(16)
                                .add(new OutlineView({6, 14}, QSize(200, 32)))
                                .add(new OutlineView({10, 24}, QSize(300, 60)))
                                .layout()),
             "outlines"),
        2);
    put(cell(QStringLiteral("Brand: glyph 18 (×2), logo 24, name 20"),
             kit::container(kit::Stack::horizontal(16)
                                .add(new GlyphView)
                                .add(new kit::BrandLogo(24))
                                .add(new kit::BrandLogo(20, nullptr, nullptr))
                                .layout()),
             "brand"),
        2);
    put(cell(QStringLiteral("Blur fade 0 / 0.3 / 0.6 (snapshots)"),
             kit::container(kit::Stack::horizontal(18)
                                .padding(4, 14)
                                .add(frozenTransition(text(QStringLiteral("Notch"), 15, kit::Weight::bold), kit::blurFade, 0))
                                .add(frozenTransition(text(QStringLiteral("Notch"), 15, kit::Weight::bold), kit::blurFade, 0.3))
                                .add(frozenTransition(text(QStringLiteral("Notch"), 15, kit::Weight::bold), kit::blurFade, 0.6))
                                .layout()),
             "blur-fade"),
        2);

    auto* panels = new QWidget;
    auto* message = new kit::ModuleMessage(QStringLiteral("tray.fill"), QStringLiteral("Nada na mesa"),
                                      QStringLiteral("Arraste arquivos para o notch para guardá-los aqui por um tempo; "
                                                     "eles ficam à mão até você levá-los embora."),
                                      QStringLiteral("Abrir pasta"), [] {});
    auto* failure = new kit::ModuleFailureView(QStringLiteral("Agenda"), QStringLiteral("O acesso ao calendário foi negado."), [] {});
    auto* empty = new kit::EmptyModulesView([] {});
    message->setObjectName(QStringLiteral("module-message"));
    failure->setObjectName(QStringLiteral("module-failure"));
    empty->setObjectName(QStringLiteral("empty-modules"));
    for (QWidget* w : {static_cast<QWidget*>(message), static_cast<QWidget*>(failure), static_cast<QWidget*>(empty)})
        w->setFixedSize(360, 190);
    kit::Stack::horizontal(16).add(new kit::NotchCard(0, message)).add(new kit::NotchCard(0, failure)).add(new kit::NotchCard(0, empty)).install(panels);
    ++row;
    col = 0;
    put(cell(QStringLiteral("ModuleMessage · ModuleFailureView · EmptyModulesView"), panels, "panels"), 4);

    // The hover looks, frozen for the picture.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(iconButton, &enter);
    QCoreApplication::sendEvent(revealHover, &enter);
    return board;
}

QImage renderGallery(QWidget* board) {
    board->ensurePolished();
    board->layout()->activate();
    board->resize(board->sizeHint());
    board->layout()->activate();
    QImage img(board->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    board->render(&img);
    return img;
}

}  // namespace velto::test
