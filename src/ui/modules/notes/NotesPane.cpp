#include "ui/modules/notes/NotesPane.h"

#include "core/notes/NotesStore.h"
#include "core/support/Clock.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/TimelineClock.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/kit/NotchTextField.h"
#include "ui/modules/notes/NoteEditor.h"
#include "ui/modules/notes/NoteRow.h"
#include "ui/modules/notes/NotesListing.h"
#include "ui/modules/notes/TagChip.h"

#include <QPointer>
#include <QTimer>

namespace velto {

namespace {
constexpr int kLeftWidth = 200;
constexpr double kComposeSize = 26;
const QString kEmptyKey = QStringLiteral("empty");
// The row times move on while the pane is shown.
constexpr double kTimePeriod = 30;

}  // namespace

const QString& NotesPane::keyOf(const QUuid& id) {
    // Made once per note: a refresh asks for every listed note's key.
    auto it = m_keys.find(id);
    if (it == m_keys.end()) it = m_keys.insert(id, id.toString(QUuid::WithoutBraces));
    return *it;
}

NotesPane::NotesPane(NotesStore& store, Clock& clock, Workspace& workspace, std::optional<kit::NotchPalette> palette,
                     QWidget* parent)
    : QWidget(parent), m_store(store), m_clock(clock) {
    if (palette) kit::installPalette(this, *palette);

    m_search = new kit::NotchTextField(notes_texts::search,
                                       kit::Binding<QString>([this] { return m_query; },
                                                             [this](const QString& q) { setQuery(q); }),
                                       notes_texts::searchSymbol);
    m_compose = new kit::NotchIconButton(notes_texts::composeSymbol, notes_texts::composeHelp, kComposeSize,
                                         [this] { compose(); });

    m_chips = new kit::KeyedList(Qt::Horizontal, 4);
    m_chips->setFixedHeight(TagChip::kHeight);

    m_list = new kit::KeyedList(Qt::Vertical, 2);
    m_list->setEdgeFade(true);
    m_emptyText = new kit::Text(QString(), 11);
    m_emptyText->setRole(kit::PaletteRole::tertiary);
    m_emptyRow = kit::container(kit::Stack::vertical().padding(0, 8, 0, 0).add(m_emptyText, Qt::AlignHCenter));
    m_list->keepRow(kEmptyKey, m_emptyRow);

    auto searchRow = kit::Stack::horizontal(4).add(m_search).add(m_compose);
    auto left = kit::Stack::vertical(6).crossAlignment(Qt::Alignment());
    left.add(searchRow.layout()).add(m_chips).add(m_list).stretch(m_list);
    QWidget* leftColumn = kit::container(left);
    leftColumn->setFixedWidth(kLeftWidth);

    m_editor = new NoteEditor(store, workspace, [this] {
        if (m_selected) remove(*m_selected);
    });
    m_message = new kit::ModuleMessage(notes_texts::symbol, notes_texts::emptyTitle, notes_texts::emptyMessage,
                                       notes_texts::emptyAction, [this] { compose(); });
    auto right = kit::Stack::vertical().crossAlignment(Qt::Alignment()).add(m_editor).add(m_message);
    right.stretch(m_editor).stretch(m_message);
    QWidget* rightPart = kit::container(right);

    auto row = kit::Stack::horizontal(10);
    row.layout()->setAlignment(Qt::AlignTop);
    row.add(leftColumn, Qt::AlignTop).add(rightPart).stretch(rightPart);
    leftColumn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row.install(this);

    connect(&m_store, &NotesStore::notesChanged, this, &NotesPane::sync);
    connect(&m_store, &NotesStore::pendingComposeChanged, this, &NotesPane::takeComposeRequest);
    connect(&m_store, &NotesStore::pendingSelectionChanged, this, &NotesPane::takeSelectionRequest);
    m_timeline = new kit::TimelineClock(this, kTimePeriod, [this] { refreshTimes(); }, m_clock);

    // Shown: the first note in display order is selected, then waiting requests are taken. A
    // selection first: taking it discards blank notes, which would take the note a compose
    // request had just started.
    const QList<Note> sorted = m_store.sortedNotes();
    if (!sorted.isEmpty()) m_selected = sorted.front().id;
    takeSelectionRequest();
    takeComposeRequest();
    sync();
}

NotesPane::~NotesPane() { m_store.discardEmptyNotes(); }

void NotesPane::takeComposeRequest() {
    if (m_store.consumeComposeRequest()) compose();
}

void NotesPane::takeSelectionRequest() {
    const std::optional<QUuid> id = m_store.consumeSelectionRequest();
    if (!id) return;
    m_store.discardEmptyNotes();
    m_selected = id;
    sync();
    revealSelected();
}

void NotesPane::compose() {
    m_query.clear();
    m_search->refresh();
    m_tag.reset();
    m_store.discardEmptyNotes();
    m_selected = m_store.createNote(QString()).id;
    sync();
    revealSelected();
    // Once the new note's editor is in place and shown.
    QPointer<NoteEditor> editor(m_editor);
    QTimer::singleShot(0, this, [editor] {
        if (editor) editor->focusText();
    });
}

void NotesPane::remove(const QUuid& id) {
    m_store.deleteNote(id);
    const QList<Note> sorted = m_store.sortedNotes();
    m_selected = sorted.isEmpty() ? std::nullopt : std::optional<QUuid>(sorted.front().id);
    sync();
}

void NotesPane::choose(const QUuid& id) {
    m_store.discardEmptyNotes();
    m_selected = id;
    sync();
    revealSelected();
}

// A note chosen or made elsewhere (a new one, one found by search) stands whole in the list,
// not under the panel's edge.
void NotesPane::revealSelected() {
    if (m_selected) m_list->reveal(keyOf(*m_selected));
}

void NotesPane::setQuery(const QString& query) {
    if (query == m_query) return;
    m_query = query;
    m_search->refresh();
    sync();
}

void NotesPane::setTag(const std::optional<QString>& tag) {
    if (tag == m_tag) return;
    m_tag = tag;
    sync();
}

QList<TagChip*> NotesPane::chips() const {
    QList<TagChip*> out;
    for (QWidget* w : m_chips->rows())
        if (auto* chip = qobject_cast<TagChip*>(w)) out << chip;
    return out;
}

QList<NoteRow*> NotesPane::rows() const { return QList<NoteRow*>(m_rows.begin(), m_rows.end()); }

bool NotesPane::showsEmptyLine() const { return m_list->row(kEmptyKey) != nullptr; }
bool NotesPane::showsEditor() const { return !m_editor->isHidden(); }

void NotesPane::sync() {
    const QDateTime now = m_clock.now();

    // Chips: every tag of the store, whatever the filters.
    const QStringList tags = m_store.allTags();
    m_chips->setVisible(!tags.isEmpty());
    const std::vector<QString> chipKeys(tags.begin(), tags.end());
    if (chipKeys != m_chips->keys()) {
        m_chips->setKeys(chipKeys, [this](const QString& tag) -> QWidget* {
            return new TagChip(tag, [this, tag] { setTag(m_tag == tag ? std::nullopt : std::optional<QString>(tag)); });
        });
    }
    for (TagChip* chip : chips()) chip->setChosen(m_tag == chip->tag());

    // The list: the filtered notes, or the line that says why there are none.
    const QList<Note> filtered = m_store.notesMatching(m_query, m_tag);
    std::vector<QString> keys;
    keys.reserve(static_cast<size_t>(filtered.size()));
    for (const Note& note : filtered) keys.push_back(keyOf(note.id));
    if (filtered.isEmpty()) {
        keys.push_back(kEmptyKey);
        m_emptyText->setText(emptyListText(m_query, m_tag));
    }
    if (keys != m_list->keys()) {
        QHash<QUuid, qsizetype> position;
        position.reserve(filtered.size());
        for (qsizetype i = 0; i < filtered.size(); ++i) position.insert(filtered.at(i).id, i);
        m_list->setKeys(keys, [&](const QString& key) -> QWidget* {
            const QUuid id(key);
            NoteRow::Actions actions;
            actions.select = [this, id] { choose(id); };
            actions.togglePin = [this, id] { m_store.togglePin(id); };
            actions.remove = [this, id] { remove(id); };
            return new NoteRow(filtered.at(position.value(id)), now, false, std::move(actions));
        });
        m_rows.clear();
        for (QWidget* w : m_list->rows())
            if (auto* row = qobject_cast<NoteRow*>(w)) m_rows.push_back(row);
    }
    // The rows stand in the order of the notes: only those whose note or selection changed redraw.
    for (qsizetype i = 0; i < filtered.size() && i < qsizetype(m_rows.size()); ++i) {
        NoteRow* row = m_rows[size_t(i)];
        const Note& note = filtered.at(i);
        if (!(row->note() == note) || row->note().text != note.text) row->setNote(note, now);
        row->setSelected(m_selected == note.id);
    }

    // The editor of the selected note, also while the filters hide it from the list.
    const Note* selected = m_selected ? m_store.note(*m_selected) : nullptr;
    if (selected) m_editor->setNote(*selected);
    m_editor->setVisible(selected != nullptr);
    m_message->setVisible(selected == nullptr);
   
}

void NotesPane::refreshTimes() {
    const QDateTime now = m_clock.now();
    for (NoteRow* row : rows()) row->setNote(row->note(), now);
}

}  // namespace velto
