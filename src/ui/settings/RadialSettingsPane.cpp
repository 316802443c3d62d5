#include "ui/settings/RadialSettingsPane.h"

#include "core/settings/SettingsStore.h"
#include "system/context/KeystrokeSender.h"
#include "system/radial/RadialKeyMonitor.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/StatusTone.h"
#include "ui/radial/RadialCatalog.h"
#include "ui/radial/RadialPreview.h"
#include "ui/radial/RadialRingBuilder.h"
#include "ui/radial/RadialServices.h"
#include "ui/radial/RadialView.h"
#include "ui/settings/FavoritesEditor.h"
#include "ui/settings/RadialPaneRules.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsListing.h"
#include "ui/support/SettingsBinding.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <set>

namespace velto {

namespace {

namespace texts {
const QString previewFooter = QStringLiteral(
    "Passe o mouse na prévia para ver o destaque e os submenus. No uso real: segure a tecla, aponte e solte; role para "
    "trocar de anel; volte ao centro ou aperte Esc para cancelar.");
const QString preview = QStringLiteral("Prévia");
const QString activation = QStringLiteral("Ativação");
const QString enable = QStringLiteral("Ativar Radial Actions");
const QString openWith = QStringLiteral("Abrir com");
const QString holdFor = QStringLiteral("Segurar por");
const QString trustHint =
    QStringLiteral("Para a tecla funcionar em qualquer app, permita o Velto Deck em Privacidade › Acessibilidade.");
const QString notchButton = QStringLiteral("Também abre pelo botão ◎ ao lado do notch aberto.");
const QString appearance = QStringLiteral("Aparência");
const QString style = QStringLiteral("Estilo");
const QString size = QStringLiteral("Tamanho");
const QString showNames = QStringLiteral("Mostrar nomes das ações");
const QString names = QStringLiteral("Nomes");
const QString namesUnder = QStringLiteral("Embaixo do ícone");
const QString namesOutside = QStringLiteral("Do lado de fora do anel");
const QString startAt = QStringLiteral("Começar em");
const QString startNote = QStringLiteral(
    "O anel inicial abre no meio; role para os lados para os outros. A Música fica logo à esquerda quando estiver tocando.");
const QString accentNote = QStringLiteral("A cor de destaque é a do notch (Ajustes › Aparência).");
const QString rings = QStringLiteral("Anéis (ordem do scroll)");
const QString ringsFooter = QStringLiteral(
    "“App em uso” muda sozinho: gerenciador de arquivos, navegadores, Illustrator, Photoshop, Figma, Zoom, Meet/Teams no "
    "navegador e outros perfis do Dazez Adezu.");
const QString favoritesFooter = QStringLiteral(
    "Grupos abrem subações para fora do anel (ex.: Captura → região, janela, tela, gravar). Ações do sistema mostram o "
    "estado atual: “Ativar/Desativar modo escuro”. Night Shift não entra: o Linux não oferece uma forma pública de "
    "controlá-lo.");
const QString ringName = QStringLiteral("Nome do anel");
const QString ringNamePlaceholder = QStringLiteral("Ex.: Dia a dia");
const QString emptyHint = QStringLiteral("Escolha até 8 ações abaixo, ou comece pela sugestão.");
const QString suggest = QStringLiteral("Usar sugestão");
const QString search = QStringLiteral("Buscar ações");
const QString searchPlaceholder = QStringLiteral("Ex.: captura, música, converter");
const QString add = QStringLiteral("Adicionar");
const QString restore = QStringLiteral("Restaurar (esvaziar Meu anel)");
const QString up = QStringLiteral("Subir");
const QString down = QStringLiteral("Descer");
const QString remove = QStringLiteral("Remover");
QString favoritesHeader(std::size_t count) { return QStringLiteral("Meu anel (%1/8)").arg(count); }
}  // namespace texts

// A row of exclusive buttons over a value, refreshed with the form.
template <class T>
QWidget* segmented(SettingsForm& form, std::vector<std::pair<QString, T>> options, kit::Binding<T> binding) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto* button = choiceButton(options[i].first);
        group->addButton(button, int(i));
        row->addWidget(button);
    }
    row->addStretch(1);
    QObject::connect(group, &QButtonGroup::idClicked, box, [options, binding](int id) {
        if (id >= 0 && id < int(options.size())) binding.set(options[size_t(id)].second);
    });
    form.onRefresh([group, options, binding] {
        const T current = binding.get();
        for (std::size_t i = 0; i < options.size(); ++i) group->button(int(i))->setChecked(options[i].second == current);
    });
    return box;
}

QWidget* hbox(std::initializer_list<QWidget*> widgets, bool stretchAfterFirst = true) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    bool first = true;
    for (QWidget* w : widgets) {
        row->addWidget(w);
        if (first && stretchAfterFirst) row->addStretch(1);
        first = false;
    }
    return box;
}

}  // namespace

QString title(FnKeyUsage usage) {
    switch (usage) {
    case FnKeyUsage::doNothing: return QStringLiteral("Não fazer nada");
    case FnKeyUsage::changeInputSource: return QStringLiteral("Mudar a fonte de entrada");
    case FnKeyUsage::emojiAndSymbols: return QStringLiteral("Mostrar Emoji e Símbolos");
    case FnKeyUsage::startDictation: return QStringLiteral("Iniciar Ditado");
    }
    return {};
}

// ----- preview -----

RadialPreviewCard::RadialPreviewCard(RadialState& state, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_state(state) {
    setMinimumSize(int(RadialPreview::kSide), 380);
    m_view = new RadialView(state, clock, this);
    m_view->setFixedSize(int(RadialPreview::kSide), int(RadialPreview::kSide));
    // The dial stands on the card's gradient, not on a window of its own.
    m_view->setDrawnOverParent(true);
    m_view->setMouseTracking(true);
    m_view->installEventFilter(this);
}

void RadialPreviewCard::resizeEvent(QResizeEvent*) {
    m_view->move((width() - m_view->width()) / 2, (height() - m_view->height()) / 2);
}

void RadialPreviewCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 14, 14);
    QLinearGradient fill(QPointF(width(), 0), QPointF(0, height()));
    fill.setColorAt(0, kit::srgb(0.16, 0.15, 0.24));
    fill.setColorAt(1, kit::srgb(0.06, 0.07, 0.10));
    p.fillPath(card, fill);
}

bool RadialPreviewCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view) {
        if (event->type() == QEvent::MouseMove)
            RadialPreview::hover(m_state, static_cast<QMouseEvent*>(event)->position());
        else if (event->type() == QEvent::Leave)
            RadialPreview::hover(m_state, std::nullopt);
    }
    return QWidget::eventFilter(watched, event);
}

// ----- pane -----

RadialSettingsPane* RadialSettingsPane::forMenu(const RadialServices& services, const Clock& clock) {
    KeystrokeSender* keys = &services.toolbar.keystrokes;
    return new RadialSettingsPane(
        services.settings, [s = services] { return RadialRingBuilder::rings(s, QList<QUrl>{}); }, clock,
        [keys] { return keys->isTrusted(); });
}

RadialSettingsPane::RadialSettingsPane(SettingsStore& store, std::function<std::vector<RadialRing>()> rings,
                                       const Clock& clock, std::function<bool()> trusted, QWidget* parent)
    : QWidget(parent), m_store(store), m_rings(std::move(rings)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_form = new SettingsForm(store);
    layout->addWidget(m_form);
    SettingsForm& form = *m_form;

    // The preview and the ring it shows.
    QFormLayout* top = form.section(QString(), texts::previewFooter);
    m_card = new RadialPreviewCard(m_preview, clock);
    m_card->setFixedHeight(380);
    top->addRow(m_card);
    auto* kinds = new QWidget;
    kinds->setObjectName(QStringLiteral("radialPreviewKinds"));
    auto* kindRow = new QHBoxLayout(kinds);
    kindRow->setContentsMargins(0, 0, 0, 0);
    kindRow->setSpacing(4);
    auto* kindGroup = new QButtonGroup(kinds);
    // Marked by the refresh alone: none is marked while the chosen kind is off.
    kindGroup->setExclusive(false);
    connect(kindGroup, &QButtonGroup::idClicked, this, [this](int id) {
        const auto& order = m_store.settings().radialRings;
        if (id >= 0 && id < int(order.size())) setPreviewKind(order[size_t(id)]);
    });
    auto shownOrder = std::make_shared<std::vector<RadialRingKind>>();
    m_refreshPicker = [this, kindRow, kindGroup, shownOrder] {
        const auto& order = m_store.settings().radialRings;
        if (*shownOrder != order) {
            for (QAbstractButton* b : kindGroup->buttons()) {
                kindGroup->removeButton(b);
                b->deleteLater();
            }
            while (QLayoutItem* item = kindRow->takeAt(0)) delete item;
            for (std::size_t i = 0; i < order.size(); ++i) {
                auto* b = choiceButton(title(order[i]));
                kindGroup->addButton(b, int(i));
                kindRow->addWidget(b);
            }
            kindRow->addStretch(1);
            *shownOrder = order;
        }
        // The chosen kind is marked only while it is among the rings.
        for (std::size_t i = 0; i < order.size(); ++i)
            kindGroup->button(int(i))->setChecked(order[i] == m_previewKind);
    };
    form.addRow(top, texts::preview, kinds);

    // Activation.
    QFormLayout* activation = form.section(texts::activation);
    form.toggle(activation, texts::enable, settingsBinding(store, &AppSettings::radialEnabled));
    std::vector<std::pair<QString, RadialTrigger>> triggers;
    for (RadialTrigger t : allRadialTriggers) triggers.emplace_back(title(t), t);
    form.picker(activation, texts::openWith, triggers, settingsBinding(store, &AppSettings::radialTrigger));
    form.delay(activation, texts::holdFor,
               DelayScale{RadialKeyMonitor::shortestHoldDelay, RadialKeyMonitor::longestHoldDelay, 0.02},
               &RadialPaneRules::holdDelayText, settingsBinding(store, &AppSettings::radialHoldDelay));
    auto* lock = hbox({symbolLabel(QStringLiteral("lock"), 13), secondaryLabel(texts::trustHint)}, false);
    activation->addRow(lock);
    form.note(activation, texts::notchButton);
    form.onRefresh([lock, trusted] { lock->setVisible(!(trusted && trusted())); });

    // Appearance.
    QFormLayout* looks = form.section(texts::appearance);
    std::vector<std::pair<QString, RadialStyle>> styles;
    for (RadialStyle s : allRadialStyles) styles.emplace_back(title(s), s);
    form.addRow(looks, texts::style, segmented(form, styles, settingsBinding(store, &AppSettings::radialStyle)));
    std::vector<std::pair<QString, RadialSize>> sizes;
    for (RadialSize s : allRadialSizes) sizes.emplace_back(title(s), s);
    form.addRow(looks, texts::size, segmented(form, sizes, settingsBinding(store, &AppSettings::radialSize)));
    form.toggle(looks, texts::showNames, settingsBinding(store, &AppSettings::radialShowsLabels));
    QWidget* namesPicker = segmented(form, std::vector<std::pair<QString, bool>>{{texts::namesUnder, false}, {texts::namesOutside, true}},
                                     settingsBinding(store, &AppSettings::radialLabelsOutside));
    form.addRow(looks, texts::names, namesPicker);
    const int namesRow = looks->rowCount() - 1;
    form.onRefresh([looks, namesRow, &store] { looks->setRowVisible(namesRow, store.settings().radialShowsLabels); });
    std::vector<std::pair<QString, RadialRingKind>> starts;
    for (RadialRingKind k : allRadialRingKinds) starts.emplace_back(title(k), k);
    form.picker(looks, texts::startAt, starts,
                kit::Binding<RadialRingKind>([&store] { return store.settings().radialStartRing; },
                                             [this](const RadialRingKind& k) {
                                                 m_store.update([k](AppSettings& s) { RadialPaneRules::startRing(s, k); });
                                                 setPreviewKind(k);
                                             }));
    form.note(looks, texts::startNote);
    form.note(looks, texts::accentNote);

    // The rings and their scroll order; the rows keep their places, the order shows in the arrows.
    QFormLayout* ringSection = form.section(texts::rings, texts::ringsFooter);
    for (RadialRingKind kind : allRadialRingKinds) {
        auto* on = new QCheckBox(title(kind));
        auto* upButton = symbolButton(QStringLiteral("chevron.up"), texts::up);
        auto* downButton = symbolButton(QStringLiteral("chevron.down"), texts::down);
        auto* row = hbox({symbolLabel(symbol(kind), 13), on, upButton, downButton}, false);
        static_cast<QHBoxLayout*>(row->layout())->insertStretch(2, 1);
        ringSection->addRow(row);
        connect(on, &QCheckBox::toggled, this,
                [this, kind](bool checked) { m_store.update([&](AppSettings& s) { RadialPaneRules::setRing(s, kind, checked); }); });
        connect(upButton, &QToolButton::clicked, this,
                [this, kind] { m_store.update([&](AppSettings& s) { RadialPaneRules::moveRing(s, kind, -1); }); });
        connect(downButton, &QToolButton::clicked, this,
                [this, kind] { m_store.update([&](AppSettings& s) { RadialPaneRules::moveRing(s, kind, 1); }); });
        form.onRefresh([&store, kind, on, upButton, downButton] {
            const auto& order = store.settings().radialRings;
            const auto at = std::find(order.begin(), order.end(), kind);
            const bool present = at != order.end();
            const QSignalBlocker blocker(on);
            on->setChecked(present);
            upButton->setVisible(present);
            downButton->setVisible(present);
            upButton->setEnabled(present && at != order.begin());
            downButton->setEnabled(present && at + 1 != order.end());
        });
    }

    // The user's own ring.
    QFormLayout* favorites = form.section(texts::favoritesHeader(0), texts::favoritesFooter);
    auto* name = new QLineEdit;
    name->setPlaceholderText(texts::ringNamePlaceholder);
    connect(name, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_store.update([&](AppSettings& s) { s.radialFavoritesName = text; }); });
    form.addRow(favorites, texts::ringName, name);
    m_favorites = new QWidget;
    auto* favoritesColumn = new QVBoxLayout(m_favorites);
    favoritesColumn->setContentsMargins(0, 0, 0, 0);
    favorites->addRow(m_favorites);
    auto* query = new QLineEdit;
    query->setPlaceholderText(texts::searchPlaceholder);
    query->setClearButtonEnabled(true);
    connect(query, &QLineEdit::textChanged, this, &RadialSettingsPane::setQuery);
    form.addRow(favorites, texts::search, query);
    auto* group = qobject_cast<QGroupBox*>(favorites->parentWidget());
    form.onRefresh([this, name, group] {
        const AppSettings& s = m_store.settings();
        if (name->text() != s.radialFavoritesName && !name->hasFocus()) name->setText(s.radialFavoritesName);
        if (group) group->setTitle(texts::favoritesHeader(s.radialFavorites.size()));
        rebuildFavorites();
        refreshPreview();
    });
}

void RadialSettingsPane::setQuery(const QString& query) {
    if (m_query == query) return;
    m_query = query;
    rebuildFavorites();
}

void RadialSettingsPane::setPreviewKind(RadialRingKind kind) {
    m_previewKind = kind;
    refreshPreview();
}

void RadialSettingsPane::refreshPreview() {
    const AppSettings& s = m_store.settings();
    std::vector<RadialRing> rings = m_rings ? m_rings() : std::vector<RadialRing>{};
    const int index = RadialPaneRules::previewIndex(rings, m_previewKind);
    m_preview.setRings(std::move(rings));
    m_preview.setRingIndex(index);
    m_preview.setScale(RadialPaneRules::previewScale(s.radialSize));
    m_preview.setShowsLabels(s.radialShowsLabels);
    m_preview.setLabelsOutside(s.radialLabelsOutside);
    m_preview.setStyle(s.radialStyle);
    // The preview always uses the dark palette, whatever the desktop's scheme.
    m_preview.setAccent(kit::NotchPalette::forScheme(ColorScheme::dark, s.accent).accent);
    m_preview.setVisible(true);
    if (m_refreshPicker) m_refreshPicker();
}

void RadialSettingsPane::rebuildFavorites() {
    // Rebuilt whole: a few dozen rows, and only on an edit or a search.
    auto* column = static_cast<QVBoxLayout*>(m_favorites->layout());
    while (QLayoutItem* item = column->takeAt(0)) {
        // Out of the pane at once; deleted once the click that may have led here has returned.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const AppSettings& s = m_store.settings();
    const std::vector<QString>& chosen = s.radialFavorites;
    if (chosen.empty()) {
        auto* use = new QPushButton(texts::suggest);
        connect(use, &QPushButton::clicked, this, [this] {
            m_store.update([](AppSettings& a) { FavoritesEditor::suggest(a); });
            setPreviewKind(RadialRingKind::favorites);
        });
        column->addWidget(hbox({secondaryLabel(texts::emptyHint), use}));
    }
    const auto& entries = RadialCatalog::entries();
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const RadialCatalog::Entry& e) { return e.id == chosen[i]; });
        if (entry == entries.end()) continue;
        const int position = int(i);
        auto* upButton = symbolButton(QStringLiteral("chevron.up"), texts::up);
        auto* downButton = symbolButton(QStringLiteral("chevron.down"), texts::down);
        auto* removeButton = symbolButton(QStringLiteral("minus.circle"), texts::remove);
        upButton->setEnabled(position > 0);
        downButton->setEnabled(position + 1 < int(chosen.size()));
        connect(upButton, &QToolButton::clicked, this,
                [this, position] { m_store.update([&](AppSettings& a) { FavoritesEditor::move(a, position, -1); }); });
        connect(downButton, &QToolButton::clicked, this,
                [this, position] { m_store.update([&](AppSettings& a) { FavoritesEditor::move(a, position, 1); }); });
        connect(removeButton, &QToolButton::clicked, this,
                [this, position] { m_store.update([&](AppSettings& a) { FavoritesEditor::remove(a, position); }); });
        QWidget* row = hbox({symbolLabel(entry->symbol, 13), new QLabel(entry->title), upButton, downButton, removeButton}, false);
        static_cast<QHBoxLayout*>(row->layout())->insertStretch(2, 1);
        column->addWidget(row);
    }
    const bool full = chosen.size() >= FavoritesEditor::kLimit;
    for (const FavoritesEditor::Group& g : FavoritesEditor::catalogue(chosen, m_query)) {
        auto* header = new QToolButton;
        header->setText(g.category);
        header->setCheckable(true);
        header->setChecked(m_expanded.contains(g.category));
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setArrowType(header->isChecked() ? Qt::DownArrow : Qt::RightArrow);
        header->setAutoRaise(true);
        column->addWidget(header);
        auto* body = new QWidget;
        auto* bodyColumn = new QVBoxLayout(body);
        bodyColumn->setContentsMargins(18, 0, 0, 0);
        for (const RadialCatalog::Entry& e : g.entries) {
            auto* addButton = new QPushButton(texts::add);
            addButton->setEnabled(!full);
            const QString id = e.id;
            connect(addButton, &QPushButton::clicked, this, [this, id] {
                m_store.update([&](AppSettings& a) { FavoritesEditor::add(a, id); });
                setPreviewKind(RadialRingKind::favorites);
            });
            QWidget* row = hbox({symbolLabel(e.symbol, 13), new QLabel(e.title), addButton}, false);
            static_cast<QHBoxLayout*>(row->layout())->insertStretch(2, 1);
            bodyColumn->addWidget(row);
        }
        body->setVisible(header->isChecked());
        column->addWidget(body);
        const QString category = g.category;
        connect(header, &QToolButton::toggled, body, [this, header, body, category](bool open) {
            body->setVisible(open);
            header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            if (open) m_expanded.insert(category);
            else m_expanded.erase(category);
        });
    }
    if (!chosen.empty()) {
        auto* clear = new QPushButton(texts::restore);
        kit::setStatusTone(clear, kit::StatusTone::error);
        connect(clear, &QPushButton::clicked, this, [this] { m_store.update([](AppSettings& a) { FavoritesEditor::restore(a); }); });
        column->addWidget(hbox({clear}, false));
    }
}

}  // namespace velto
