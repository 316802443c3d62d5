#include "ui/modules/notes/NoteEditor.h"

#include "core/notes/NotesStore.h"
#include "platform/Workspace.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Shapes.h"
#include "ui/modules/notes/NoteLink.h"
#include "ui/modules/notes/NotesListing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace velto {

namespace {
constexpr int kTextPadding = 6;
constexpr double kTextRadius = 10;
constexpr double kButtonSize = 22;
}  // namespace

NoteEditor::NoteEditor(NotesStore& store, Workspace& workspace, std::function<void()> remove, QWidget* parent)
    : QWidget(parent), m_store(store), m_workspace(workspace) {
    m_text = new QPlainTextEdit;
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setFont(kit::systemFont(12.5));
    m_text->document()->setDocumentMargin(0);
    m_text->setAutoFillBackground(false);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setTabChangesFocus(false);
    connect(m_text, &QPlainTextEdit::textChanged, this, &NoteEditor::edited);

    m_linkRow = kit::container(kit::Stack::horizontal(6));
    m_pin = new kit::NotchIconButton(notes_texts::pinSymbol, notes_texts::pin, kButtonSize,
                                     [this] { m_store.togglePin(m_note.id); });
    m_copy = new kit::NotchIconButton(notes_texts::copySymbol, notes_texts::copy, kButtonSize, [this] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(m_note.text);
    });
    m_delete = new kit::NotchIconButton(notes_texts::trashSymbol, notes_texts::removeNote, kButtonSize,
                                        std::move(remove));

    // The text area sits inset on the rounded surface this widget paints behind it.
    auto* surface = kit::container(kit::Stack::vertical().padding(kTextPadding).crossAlignment(Qt::Alignment()).add(m_text));
    auto actions = kit::Stack::horizontal(6).add(m_linkRow).spring().add(m_pin).add(m_copy).add(m_delete);
    auto column = kit::Stack::vertical(6).crossAlignment(Qt::Alignment());
    column.add(surface).add(actions.layout());
    column.stretch(surface);
    column.install(this);
    applyPalette();
}

void NoteEditor::setNote(const Note& note) {
    const bool other = note.id != m_note.id;
    m_note = note;
    if (other || !textsEquivalent(note.text, m_shown)) {
        // The store's text differs from what is shown: take it, keeping the cursor's place.
        const int position = other ? 0 : m_text->textCursor().position();
        m_loading = true;
        m_text->setPlainText(note.text);
        m_loading = false;
        QTextCursor cursor = m_text->textCursor();
        cursor.setPosition(std::min(position, m_text->document()->characterCount() - 1));
        m_text->setTextCursor(cursor);
        m_shown = note.text;
    }
    refreshLinks();
    refreshPin();
}

void NoteEditor::focusText() {
    m_text->setFocus(Qt::OtherFocusReason);
}

void NoteEditor::edited() {
    if (m_loading || m_note.id.isNull()) return;
    m_shown = m_text->toPlainText();
    m_store.updateNote(m_note.id, m_shown);
}

QList<NoteLink*> NoteEditor::links() const { return m_linkRow->findChildren<NoteLink*>(Qt::FindDirectChildrenOnly); }

void NoteEditor::refreshLinks() {
    const std::vector<NoteLinkButton> buttons = noteLinkButtons(m_note.text);
    std::vector<std::pair<QUrl, QString>> keys;
    for (const auto& b : buttons) keys.emplace_back(b.url, b.label);
    if (keys == m_linkKeys) return;
    m_linkKeys = keys;
    for (NoteLink* old : links()) delete old;
    auto* row = static_cast<QBoxLayout*>(m_linkRow->layout());
    for (const auto& b : buttons) {
        const QUrl url = b.url;
        // Only http, https and mailto reach here, and the workspace opens nothing else.
        row->addWidget(new NoteLink(url, b.label, [this, url] { m_workspace.open(url); }));
    }
}

void NoteEditor::refreshPin() {
    const QString help = m_note.isPinned ? notes_texts::unpin : notes_texts::pin;
    m_pin->setSymbol(m_note.isPinned ? notes_texts::unpinSymbol : notes_texts::pinSymbol);
    m_pin->setToolTip(help);
    m_pin->setAccessibleName(help);
}

void NoteEditor::applyPalette() {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    QPalette qp = m_text->palette();
    qp.setColor(QPalette::Text, pal.primary);
    qp.setColor(QPalette::Base, Qt::transparent);
    qp.setColor(QPalette::Highlight, pal.accent);
    qp.setColor(QPalette::HighlightedText, pal.onAccent);
    m_text->setPalette(qp);
}

bool NoteEditor::event(QEvent* e) {
    if (e->type() == kit::paletteChangeEvent() || e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
        applyPalette();
    return QWidget::event(e);
}

void NoteEditor::paintEvent(QPaintEvent*) {
    // The text area's surface: everything above the action row.
    const QWidget* surface = m_text->parentWidget();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::roundedRect(QRectF(surface->geometry()), kTextRadius), kit::paletteOf(this).surface);
}

}  // namespace velto
