#include "support/ManualMotion.h"
#include "support/Pixels.h"
#include "platform/memory/MemoryWorkspace.h"

#include "support/PartialPaint.h"
#include "support/TestEnvironment.h"
#include "ui/kit/Brand.h"
#include "ui/kit/BrandLogo.h"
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
#include "ui/kit/NotchPalette.h"
#include "ui/kit/NotchSegmented.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/RevealInFinderLink.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/SharingAnchor.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/WhiteGlow.h"

#include <QDir>
#include <QLineEdit>
#include <QSvgRenderer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velto;

TEST(ProgressRing, ShownFractionClamp) {
    struct Case {
        double progress, shown;
    };
    const Case cases[] = {{0, 0.02},   {0.01, 0.02}, {0.5, 0.5}, {1, 1},
                          {1.7, 1},    {-3, 0.02},   {std::numeric_limits<double>::quiet_NaN(), 0.02},
                          {std::numeric_limits<double>::infinity(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        EXPECT_DOUBLE_EQ(kit::ProgressRing::shownFraction(c.progress), c.shown);
    }
}

TEST(ProgressRing, ProgressAnimatesAndIndeterminateSpinsOnlyWhenShown) {
    test::ManualMotion motion;
    QWidget host;
    auto* ring = new kit::ProgressRing(0.2, 2, Qt::white, &host);
    EXPECT_DOUBLE_EQ(ring->drawnFraction(), 0.2);
    ring->setProgress(0.6);
    motion.advance(0.125);
    EXPECT_GT(ring->drawnFraction(), 0.4);   // ease-out: more than halfway at half time
    EXPECT_LT(ring->drawnFraction(), 0.6);
    motion.advance(0.2);
    EXPECT_DOUBLE_EQ(ring->drawnFraction(), 0.6);

    ring->setProgress(std::nullopt);
    EXPECT_FALSE(ring->isSpinning());   // not on screen
    host.show();
    EXPECT_TRUE(ring->isSpinning());
    ring->setProgress(0.3);
    EXPECT_FALSE(ring->isSpinning());   // a determinate ring needs no frames
    ring->setProgress(std::nullopt);
    EXPECT_TRUE(ring->isSpinning());    // turns again when it is indeterminate again
}

TEST(ProgressRing, FileIconForAMissingPathIsStillAnIcon) {
    EXPECT_FALSE(kit::FileIconView::iconFor(QStringLiteral("/nowhere/at/all.txt")).isNull());
    EXPECT_FALSE(kit::FileIconView::iconFor(QDir::tempPath()).isNull());
    kit::FileIconView view(QUrl::fromLocalFile(QStringLiteral("/nowhere/at/all.txt")), 32);
    EXPECT_EQ(view.size(), QSize(32, 32));
    const QImage img = test::render(&view, QSize(32, 32));
    int inked = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) inked += img.pixelColor(x, y).alpha() > 0;
    EXPECT_GT(inked, 100);
}

TEST(Surfaces, GlowLayersAndCardFills) {
    const auto none = kit::WhiteGlow::layers(0);
    for (const auto& l : none) EXPECT_DOUBLE_EQ(l.opacity, 0);
    const auto full = kit::WhiteGlow::layers(1);
    EXPECT_DOUBLE_EQ(full[0].opacity, 0.9);
    EXPECT_DOUBLE_EQ(full[0].radius, 3);
    EXPECT_DOUBLE_EQ(full[1].opacity, 0.45);
    EXPECT_DOUBLE_EQ(full[1].radius, 10);
    EXPECT_DOUBLE_EQ(full[2].opacity, 0.18);
    EXPECT_DOUBLE_EQ(full[2].radius, 30);
    // The dark card is a solid grey whatever the accent; the light one is the palette's surface.
    EXPECT_EQ(kit::GlassCard::fill(kit::NotchPalette::forScheme(ColorScheme::dark, AccentChoice::pink)), kit::srgb(0.115, 0.115, 0.115));
    EXPECT_EQ(kit::GlassCard::fill(kit::NotchPalette::light()), kit::NotchPalette::light().surface);

    // A card's fill follows the installed palette without any change to the card.
    QWidget host;
    auto* card = new kit::NotchCard(0, new kit::Text(QStringLiteral("x"), 12), &host);
    card->resize(80, 40);
    kit::installPalette(&host, kit::NotchPalette::dark());
    const QImage dark = test::render(card, QSize(80, 40), Qt::black);
    EXPECT_TRUE(test::near(dark.pixelColor(40, 2), test::over(kit::white(0.07), Qt::black)));
    kit::installPalette(&host, kit::NotchPalette::light());
    const QImage light = test::render(card, QSize(80, 40), Qt::white);
    EXPECT_TRUE(test::near(light.pixelColor(40, 2), test::over(kit::black(0.045), Qt::white)));
    EXPECT_EQ(light.pixelColor(1, 1), QColor(Qt::white));   // outside the radius-12 corner
}

TEST(Brand, NotchGlyphSizes) {
    struct Case {
        double width, body, height, radius;
    };
    const Case cases[] = {{18, 6, 12, 2.795}, {30, 10, 14, 4.658}, {14, 5, 12, 2.174}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_DOUBLE_EQ(kit::Brand::notchBodyHeight(c.width), c.body);
        EXPECT_EQ(kit::Brand::notchSymbolSize(c.width), QSizeF(c.width, c.height));
        EXPECT_NEAR(kit::Brand::notchCornerRadius(c.width), c.radius, 1e-3);
    }
    // Width 18: body 4 to 10 points above the bottom edge, filled black, corners cut.
    const QImage glyph = kit::Brand::notchSymbol(18, 4);
    EXPECT_EQ(glyph.size(), QSize(72, 48));
    EXPECT_EQ(glyph.pixelColor(36, 4), QColor(0, 0, 0, 0));    // the 2-point gap above the body
    EXPECT_EQ(glyph.pixelColor(36, 12), QColor(0, 0, 0, 255));  // top of the body (y 3 of 12)
    EXPECT_EQ(glyph.pixelColor(36, 30), QColor(0, 0, 0, 255));  // bottom of the body (y 7.5)
    EXPECT_EQ(glyph.pixelColor(36, 34), QColor(0, 0, 0, 0));    // below it (y 8.5)
    EXPECT_EQ(glyph.pixelColor(0, 9), QColor(0, 0, 0, 255));    // sharp top corner
    EXPECT_EQ(glyph.pixelColor(0, 31), QColor(0, 0, 0, 0));     // rounded bottom corner
    EXPECT_EQ(glyph.text(QStringLiteral("Description")), QStringLiteral("Velto Deck"));
}

TEST(Brand, LogoOrName) {
    ASSERT_NE(kit::Brand::logo(), nullptr);
    kit::BrandLogo logo(20);
    EXPECT_FALSE(logo.showsName());
    EXPECT_EQ(logo.sizeHint().height(), 20);
    EXPECT_EQ(logo.sizeHint().width(), static_cast<int>(std::ceil(20 * kit::BrandLogo::aspectRatio(kit::Brand::logo()->defaultSize()))));
    kit::BrandLogo name(20, nullptr, nullptr);
    EXPECT_TRUE(name.showsName());
    EXPECT_GT(name.sizeHint().width(), 40);
    EXPECT_DOUBLE_EQ(kit::BrandLogo::aspectRatio({30, 0}), 30);   // a zero height counts as 1
}

TEST(KeyCap, SizeFollowsTheText) {
    kit::KeyCap empty{QString()};
    EXPECT_EQ(empty.sizeHint(), QSize(12, 18));
    kit::KeyCap shortcut{QStringLiteral("Alt+Super+N")};
    kit::KeyCap longer{QStringLiteral("Alt+Super+Espaço")};
    EXPECT_EQ(shortcut.sizeHint().height(), 18);
    EXPECT_EQ(longer.sizeHint().height(), 18);
    EXPECT_GT(longer.sizeHint().width(), shortcut.sizeHint().width());
}

TEST(Buttons, IconButtonHitsTheWholeCircleAndSwitchesOnHover) {
    int clicks = 0;
    kit::NotchIconButton button(QStringLiteral("xmark"), QStringLiteral("Fechar (Esc)"), 22, [&] { ++clicks; });
    EXPECT_EQ(button.sizeHint(), QSize(22, 22));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Fechar (Esc)"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Fechar (Esc)"));
    button.resize(22, 22);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, 11));   // off the glyph, inside the circle
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));    // the square's corner is outside
    EXPECT_EQ(clicks, 1);

    const kit::NotchPalette& pal = kit::NotchPalette::dark();
    const QImage idle = test::render(&button, {}, Qt::black);
    QEnterEvent enter(QPointF(11, 11), QPointF(11, 11), QPointF(11, 11));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovering());
    const QImage hover = test::render(&button, {}, Qt::black);
    EXPECT_TRUE(test::near(idle.pixelColor(3, 11), test::over(pal.surface, Qt::black)));
    EXPECT_TRUE(test::near(hover.pixelColor(3, 11), test::over(pal.surfaceHover, Qt::black)));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.isHovering());
}

// A disabled icon button (the merge form's arrows at the ends of the list) is drawn faded: its
// symbol stands out clearly less than an enabled one's and its circle is fainter; it does not light
// up under the pointer either.
TEST(Buttons, ADisabledIconButtonLooksDisabledInBothPalettes) {
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        const kit::NotchPalette pal = kit::NotchPalette::forScheme(scheme, AccentChoice::silver);
        QWidget host;
        kit::installPalette(&host, pal);
        auto* button = new kit::NotchIconButton(QStringLiteral("chevron.up"), QStringLiteral("Mover para cima"), 18, {}, &host);
        button->resize(18, 18);
        // How far the symbol's ink (the pixel that stands out most from the circle) stands out from
        // the ground, and how far the circle does.
        const auto look = [&] {
            const QImage image = test::render(button, {}, pal.background);
            const QColor circle = image.pixelColor(2, 9);
            QColor ink = circle;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (kit::contrastRatio(image.pixelColor(x, y), circle) > kit::contrastRatio(ink, circle))
                        ink = image.pixelColor(x, y);
            return std::pair{kit::contrastRatio(ink, pal.background), kit::contrastRatio(circle, pal.background)};
        };
        const auto [enabledSymbol, enabledCircle] = look();
        button->setEnabled(false);
        QEnterEvent enter(QPointF(9, 9), QPointF(9, 9), QPointF(9, 9));
        QCoreApplication::sendEvent(button, &enter);
        EXPECT_FALSE(button->isHovering());
        const auto [disabledSymbol, disabledCircle] = look();
        EXPECT_LT(disabledSymbol, enabledSymbol * 0.8) << enabledSymbol << " enabled, " << disabledSymbol << " disabled";
        // Still seen: a control that cannot be used now need not reach an active one's 3:1.
        EXPECT_GE(disabledSymbol, 2.5);
        EXPECT_LT(disabledCircle, enabledCircle);
        button->setEnabled(true);
        EXPECT_DOUBLE_EQ(look().first, enabledSymbol);
    }
}

TEST(Buttons, ActionButtonPressBusyAndSize) {
    test::ManualMotion motion;
    int clicks = 0;
    kit::NotchActionButton button(QStringLiteral("Tentar novamente"), QStringLiteral("arrow.clockwise"), false, false,
                             [&] { ++clicks; });
    kit::NotchActionButton longer(QStringLiteral("Tentar novamente mais uma vez"), QStringLiteral("arrow.clockwise"), false,
                             false, {});
    EXPECT_EQ(button.sizeHint().height(), 28);
    EXPECT_EQ(longer.sizeHint().height(), 28);
    EXPECT_GT(longer.sizeHint().width(), button.sizeHint().width());
    button.resize(button.sizeHint());

    const QPoint centre = button.rect().center();
    QTest::mousePress(&button, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(button.isPressed());
    motion.advance(0.08);
    EXPECT_NEAR(button.pressScale(), 0.96, 1e-9);
    // Released outside: the press ends (spring back), the action does not run.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(clicks, 0);
    motion.advance(1);
    EXPECT_DOUBLE_EQ(button.pressScale(), 1.0);

    QTest::mouseClick(&button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks, 1);
    button.setBusy(true);
    QTest::mouseClick(&button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(button.sizeHint().height(), 28);
    button.setBusy(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks, 2);
}

TEST(Buttons, ProminentFillIsTheAccentGradientBrightenedOnHover) {
    QWidget host;
    const kit::NotchPalette pal = kit::NotchPalette::forScheme(ColorScheme::dark, AccentChoice::blue);
    kit::installPalette(&host, pal);
    auto* button = new kit::NotchActionButton(QStringLiteral("Abrir"), QStringLiteral("arrow.right"), true, false, {}, &host);
    button->resize(button->sizeHint());
    const QImage idle = test::render(button, {}, Qt::black);
    // Near the top the gradient is the accent itself (sampled left of the content, inside the capsule).
    EXPECT_TRUE(test::near(idle.pixelColor(8, 3), test::over(pal.accent, Qt::black), 8));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(button, &enter);
    const QImage hover = test::render(button, {}, Qt::black);
    EXPECT_GT(hover.pixelColor(8, 3).red(), idle.pixelColor(8, 3).red() + 5);
    EXPECT_EQ(kit::brightened(kit::srgb(0.5, 0.2, 0.98), 0.04), kit::srgb(0.54, 0.24, 1.0));
}

TEST(Buttons, LinkButtonRunsItsActionEvenWithoutTitle) {
    int clicks = 0;
    kit::NotchLinkButton link(QString(), [&] { ++clicks; });
    link.resize(link.sizeHint());
    EXPECT_GT(link.sizeHint().height(), 10);
    QTest::mouseClick(&link, Qt::LeftButton, {}, link.rect().center());
    EXPECT_EQ(clicks, 1);
}

TEST(RevealLink, Tooltip) {
    EXPECT_EQ(kit::RevealInFinderLink::tooltip({QUrl::fromLocalFile("/tmp/a/Relatório.pdf")}),
              QStringLiteral("Mostrar Relatório.pdf no gerenciador de arquivos"));
    EXPECT_EQ(kit::RevealInFinderLink::tooltip({QUrl::fromLocalFile("/a"), QUrl::fromLocalFile("/b"), QUrl::fromLocalFile("/c")}),
              QStringLiteral("Mostrar 3 arquivos no gerenciador de arquivos"));
    EXPECT_EQ(kit::RevealInFinderLink::tooltip({}), QStringLiteral("Mostrar 0 arquivos no gerenciador de arquivos"));
}

TEST(RevealLink, CompactHoverAndClick) {
    MemoryWorkspace workspace;
    kit::RevealInFinderLink compact({QUrl::fromLocalFile("/tmp/x")}, true, &workspace);
    kit::RevealInFinderLink full({QUrl::fromLocalFile("/tmp/x")}, false, &workspace);
    EXPECT_EQ(compact.sizeHint().height(), 22);
    EXPECT_GT(full.sizeHint().width(), compact.sizeHint().width() + 40);
    compact.resize(compact.sizeHint());
    const QImage idle = test::render(&compact, {}, Qt::black);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&compact, &enter);
    const QImage hover = test::render(&compact, {}, Qt::black);
    EXPECT_TRUE(test::near(idle.pixelColor(compact.width() / 2, 2), test::over(kit::white(0.14), Qt::black)));
    EXPECT_TRUE(test::near(hover.pixelColor(compact.width() / 2, 2), test::over(kit::white(0.95), Qt::black)));
    QTest::mouseClick(&compact, Qt::LeftButton, {}, compact.rect().center());
    EXPECT_EQ(workspace.revealed, std::vector<QList<QUrl>>{QList<QUrl>{QUrl::fromLocalFile("/tmp/x")}});
}

TEST(SharingAnchor, ViewAndCloseCallback) {
    kit::SharingAnchor anchor;
    int closes = 0;
    anchor.onClose = [&] { ++closes; };
    {
        kit::SharingAnchorView view(&anchor);
        EXPECT_EQ(anchor.view, &view);
        anchor.pickerDidChoose(QStringLiteral("email"));
        anchor.pickerDidChoose(std::nullopt);
        EXPECT_EQ(closes, 2);
    }
    EXPECT_TRUE(anchor.view.isNull());   // gone with the widget
}

namespace {
ActivityEvent event(const QString& symbol, const QString& title, std::optional<QString> detail, FeedbackStyle style,
                    std::optional<QList<QUrl>> files) {
    ActivityEvent e;
    e.symbol = symbol;
    e.title = title;
    e.detail = std::move(detail);
    e.style = style;
    e.fileURLs = std::move(files);
    return e;
}
}  // namespace

TEST(FeedbackToast, ExistingFilesAndLayout) {
    test::ScratchDir dir;
    test::writeAll(dir.file("kept.txt"), "x");
    const QUrl kept = QUrl::fromLocalFile(dir.file("kept.txt"));
    const QUrl gone = QUrl::fromLocalFile(dir.file("gone.txt"));
    EXPECT_EQ(kit::existingFiles(std::nullopt), std::nullopt);
    EXPECT_EQ(kit::existingFiles(QList<QUrl>{}), std::nullopt);
    EXPECT_EQ(kit::existingFiles(QList<QUrl>{gone}), std::nullopt);
    EXPECT_EQ(kit::existingFiles(QList<QUrl>{gone, kept}), (QList<QUrl>{kept}));
    EXPECT_EQ(kit::existingFiles(QList<QUrl>{QUrl::fromLocalFile(dir.path())}), (QList<QUrl>{QUrl::fromLocalFile(dir.path())}));

    kit::FeedbackToast toast(event(QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("Falhou"), std::nullopt,
                              FeedbackStyle::error, QList<QUrl>{gone}),
                             nullptr);
    EXPECT_FALSE(toast.revealLink()->isVisibleTo(&toast));
    EXPECT_FALSE(toast.detailText()->isVisibleTo(&toast));
    EXPECT_EQ(kit::FeedbackToast::styleColor(FeedbackStyle::error), kit::srgb(1.0, 0.42, 0.40));
    EXPECT_EQ(kit::FeedbackToast::styleColor(FeedbackStyle::success), kit::srgb(0.36, 0.84, 0.52));
    EXPECT_EQ(kit::FeedbackToast::styleColor(FeedbackStyle::info), kit::srgb(0.45, 0.68, 1.0));

    toast.setEvent(event(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Pronto"), QStringLiteral("2 arquivos"),
                         FeedbackStyle::success, QList<QUrl>{gone, kept}));
    EXPECT_TRUE(toast.revealLink()->isVisibleTo(&toast));
    EXPECT_EQ(toast.revealLink()->urls(), QList<QUrl>{kept});
    EXPECT_EQ(toast.revealLink()->toolTip(), QStringLiteral("Mostrar kept.txt no gerenciador de arquivos"));
    EXPECT_EQ(toast.pillRect().height(), 30);
}

TEST(FeedbackToast, LongDetailIsCutToOneLine) {
    kit::FeedbackToast toast(event(QStringLiteral("info.circle"), QStringLiteral("Título inteiro"), QString(300, QLatin1Char('x')),
                              FeedbackStyle::info, std::nullopt),
                             nullptr);
    const QImage img = test::render(&toast, QSize(320, toast.sizeHint().height()));
    auto* detail = toast.detailText();
    EXPECT_LT(detail->width(), 200);
    EXPECT_EQ(detail->height(), detail->sizeHint().height());   // still one line
    EXPECT_GE(toast.findChildren<kit::Text*>().first()->width(),
              toast.findChildren<kit::Text*>().first()->sizeHint().width());   // the title is not cut
}

TEST(TextField, ClearButtonSubmitAndBinding) {
    QString text;
    int submits = 0;
    kit::NotchTextField field(QStringLiteral("Buscar texto"), kit::Binding<QString>::to(text),
                         QStringLiteral("text.magnifyingglass"), [&] { ++submits; });
    field.resize(240, 26);
    field.show();
    EXPECT_EQ(field.height(), 26);
    EXPECT_FALSE(field.clearButton()->isVisible());
    QTest::keyClicks(field.editor(), QStringLiteral("ab"));
    EXPECT_EQ(text, QStringLiteral("ab"));
    EXPECT_TRUE(field.clearButton()->isVisible());
    QTest::keyClick(field.editor(), Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(text, QStringLiteral("ab"));
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(field.clearButton()->isVisible());
    EXPECT_EQ(submits, 1);
    QTest::keyClick(field.editor(), Qt::Key_Return);   // an empty field still submits
    EXPECT_EQ(submits, 2);
    EXPECT_EQ(field.height(), 26);

    text = QStringLiteral("de fora");
    field.refresh();
    EXPECT_EQ(field.editor()->text(), QStringLiteral("de fora"));
    EXPECT_TRUE(field.clearButton()->isVisible());

    // Without a symbol the text starts 9 points in; with one, after the icon and 6 points.
    kit::NotchTextField bare(QStringLiteral("Nome"), kit::Binding<QString>::constant({}));
    bare.resize(200, 26);
    bare.show();
    EXPECT_EQ(bare.editor()->x(), 9);
    EXPECT_EQ(field.editor()->x(), 9 + static_cast<int>(std::ceil(kit::symbolExtent(11))) + 6);
}

TEST(Segmented, WidthsSelectionAndSlide) {
    test::ManualMotion motion;
    enum class Scope { day, week, month };
    Scope scope = Scope::day;
    kit::NotchSegmented<Scope> picker({{Scope::day, QStringLiteral("Dia"), std::nullopt},
                                  {Scope::week, QStringLiteral("Semana"), QStringLiteral("calendar")},
                                  {Scope::month, QString(), QStringLiteral("calendar")}},
                                 kit::Binding<Scope>::to(scope));
    EXPECT_EQ(picker.sizeHint().height(), 26);
    const double iconOnly = 8 + std::ceil(kit::symbolExtent(10)) + 8;
    EXPECT_DOUBLE_EQ(picker.segmentRect(2).width(), iconOnly);
    EXPECT_DOUBLE_EQ(picker.segmentRect(0).x(), 2);
    EXPECT_DOUBLE_EQ(picker.segmentRect(1).x(), picker.segmentRect(0).right() + 2);
    EXPECT_EQ(picker.highlightRect(), picker.segmentRect(0));
    EXPECT_EQ(picker.labelColor(0), kit::NotchPalette::dark().primary);
    EXPECT_EQ(picker.labelColor(1), kit::NotchPalette::dark().secondary);

    picker.resize(picker.sizeHint());
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.segmentRect(1).center().toPoint());
    EXPECT_EQ(scope, Scope::week);
    motion.advance(0.05);
    // Travelling: between the two segments, and its width between theirs.
    const QRectF mid = picker.highlightRect();
    EXPECT_GT(mid.x(), picker.segmentRect(0).x());
    EXPECT_LT(mid.x(), picker.segmentRect(1).x());
    motion.advance(1);
    EXPECT_EQ(picker.highlightRect(), picker.segmentRect(1));
    EXPECT_EQ(picker.labelColor(1), kit::NotchPalette::dark().primary);

    // A change made elsewhere moves at once.
    scope = Scope::month;
    picker.refresh();
    EXPECT_EQ(picker.highlightRect(), picker.segmentRect(2));
    EXPECT_FALSE(motion.driver.isTicking());

    // A renamed segment takes its new width; the ones after it and the highlight move with it.
    const double weekWidth = picker.segmentRect(1).width();
    const int hint = picker.sizeHint().width();
    picker.setTitle(1, QStringLiteral("Semana · 12"));
    EXPECT_EQ(picker.title(1), QStringLiteral("Semana · 12"));
    EXPECT_GT(picker.segmentRect(1).width(), weekWidth);
    EXPECT_EQ(picker.sizeHint().width() - hint, static_cast<int>(picker.segmentRect(1).width() - weekWidth));
    EXPECT_EQ(picker.highlightRect(), picker.segmentRect(2));

    // The selected segment clicked again writes the binding again.
    int writes = 0;
    kit::NotchSegmented<int> counter({{1, QStringLiteral("Um"), std::nullopt}},
                                kit::Binding<int>([] { return 1; }, [&](const int&) { ++writes; }));
    counter.resize(counter.sizeHint());
    QTest::mouseClick(&counter, Qt::LeftButton, {}, counter.segmentRect(0).center().toPoint());
    EXPECT_EQ(writes, 1);

    kit::NotchSegmented<int> none({{1, QStringLiteral("Um"), std::nullopt}}, kit::Binding<int>::constant(7));
    EXPECT_EQ(none.highlightRect(), QRectF());
    EXPECT_EQ(none.labelColor(0), kit::NotchPalette::dark().secondary);
    kit::NotchSegmented<int> empty({}, kit::Binding<int>::constant(0));
    EXPECT_EQ(empty.sizeHint(), QSize(4, 26));
}

TEST(MessagePanels, ButtonsAndTexts) {
    int runs = 0;
    kit::ModuleMessage withAction(QStringLiteral("tray"), QStringLiteral("Vazio"), QStringLiteral("Nada aqui."),
                             QStringLiteral("Abrir"), [&] { ++runs; });
    ASSERT_NE(withAction.actionButton(), nullptr);
    EXPECT_TRUE(withAction.actionButton()->isProminent());
    EXPECT_EQ(kit::ModuleMessage(QStringLiteral("tray"), QStringLiteral("Vazio"), QStringLiteral("x"), QStringLiteral("Abrir"))
                  .actionButton(),
              nullptr);
    EXPECT_EQ(kit::ModuleMessage(QStringLiteral("tray"), QStringLiteral("Vazio"), QStringLiteral("x"), std::nullopt,
                            [] {})
                  .actionButton(),
              nullptr);
    EXPECT_EQ(kit::ModuleFailureView::headline(QStringLiteral("Agenda")), QStringLiteral("Agenda não pôde ser carregado"));

    // A long message wraps in lines no wider than 360 points; the failure view uses the full width.
    const QString longText = QString(QStringLiteral("palavra ")).repeated(80);
    kit::ModuleMessage message(QStringLiteral("tray"), QStringLiteral("Vazio"), longText);
    test::render(&message, QSize(800, 300));
    EXPECT_LE(message.messageText()->width(), 360);
    EXPECT_GT(message.messageText()->height(), 30);   // several lines
    kit::ModuleFailureView failure(QStringLiteral("Agenda"), longText, [] {});
    test::render(&failure, QSize(800, 300));
    EXPECT_GT(failure.messageText()->width(), 600);
}

// A repaint of part of a text (a line passing over it, a neighbour's edge) draws in that part
// exactly what a whole repaint draws there, however the text is set.
TEST(Text, APartialRepaintDrawsWhatAWholeOneDoes) {
    const QString words = QString(QStringLiteral("palavra longa ")).repeated(12);
    struct Case {
        const char* name;
        QString text;
        Qt::Alignment alignment;
        int lineLimit, wrapWidth;
        QSize size;
    } cases[] = {
        {"one line, left", QStringLiteral("Início"), Qt::AlignLeft, 0, 0, {200, 40}},
        {"one line, centred", QStringLiteral("Início"), Qt::AlignHCenter, 0, 0, {200, 40}},
        {"cut at the end", words, Qt::AlignLeft, 1, 0, {150, 30}},
        {"wrapped narrower than its wrap width", words, Qt::AlignHCenter, 0, 400, {120, 300}},
        {"wrapped at its wrap width", words, Qt::AlignLeft, 0, 200, {200, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Text text(c.text, 13);
        text.setAlignment(c.alignment);
        if (c.lineLimit) text.setLineLimit(c.lineLimit);
        if (c.wrapWidth) text.setWrapWidth(c.wrapWidth);
        const QImage whole = test::render(&text, c.size);
        ASSERT_NE(whole, QImage(whole.size(), whole.format()));  // something is drawn
        EXPECT_EQ(test::partialPaintMismatch(&text), std::nullopt);
    }
}

// A module's message keeps clear of the area's top and bottom edges (the panel's rounded edge
// below it): in an area too short for all of it the symbol is left out, and comes back with room.
TEST(ModuleMessage, StaysClearOfTheAreasEdgesAndLeavesItsSymbolOutWhenShort) {
    QWidget host;
    kit::installPalette(&host, kit::NotchPalette::dark());
    auto* message = new kit::ModuleMessage(QStringLiteral("note.text"), QStringLiteral("Capture uma ideia"),
                                           QStringLiteral("Crie uma nota com Ctrl+Alt+M de qualquer app. Use #etiquetas para organizar."),
                                           QStringLiteral("Nova nota"), [] {}, &host);
    host.resize(900, 300);
    host.show();
    for (const int height : {240, 170, 125, 200}) {
        SCOPED_TRACE(height);
        message->setGeometry(0, 0, 900, height);
        message->layout()->activate();
        QCoreApplication::processEvents();
        const bool roomy = height >= 170;
        EXPECT_EQ(message->symbolView()->isVisible(), roomy);
        for (QWidget* part : {message->symbolView(), static_cast<QWidget*>(message->messageText()),
                              static_cast<QWidget*>(message->actionButton())}) {
            if (!part->isVisible()) continue;
            const QRect at(part->mapTo(message, QPoint()), part->size());
            EXPECT_GE(at.top(), 8) << part->metaObject()->className();
            EXPECT_LE(at.bottom() + 1, height - 8) << part->metaObject()->className();
            EXPECT_GE(part->height(), part->sizeHint().height()) << part->metaObject()->className();
        }
    }
}
