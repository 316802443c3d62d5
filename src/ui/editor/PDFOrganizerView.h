#pragma once

// The page organiser's content: "N de M páginas" with "Arraste para reordenar" and "Restaurar",
// the grid of page cells, and "Cancelar" (Escape) and "Salvar como novo PDF" (Ctrl+S), which
// writes "<name> (reorganizado).pdf" beside the source with the pages in slot order and turned.
// The thumbnails are drawn once per window, on a thread of their own, for the first 500 pages. It is
// drawn in the scheme the theme setting and the desktop give when it opens.

#include "system/fileprocessing/PDFDocument.h"
#include "ui/editor/PageSlots.h"

#include <QImage>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace velto {

class ActivityCenter;
class Clock;
class DesktopPreferences;
class PageGrid;
class PageThumbnailer;
class SettingsStore;

class PDFOrganizerView : public QWidget {
    Q_OBJECT
public:
    // The written PDF is reported in `activity`.
    PDFOrganizerView(QString path, PDFDocument document, ActivityCenter& activity, Clock& clock,
                     SettingsStore& settings, DesktopPreferences& desktop, QWidget* parent = nullptr);
    ~PDFOrganizerView() override;

    const std::vector<PageSlot>& slotList() const { return m_slots; }
    const std::map<int, QImage>& thumbnails() const { return m_thumbnails; }
    const std::optional<QString>& error() const { return m_error; }
    int pageCount() const { return m_pageCount; }
    bool thumbnailsDone() const;

    // What the controls do.
    void reset();
    void move(int index, int delta);
    void rotate(int index);
    void remove(int index);
    bool drop(const std::optional<QString>& text, int target);
    void save();

    QLabel* header() const { return m_header; }
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* errorLabel() const { return m_errorLabel; }
    PageGrid* grid() const { return m_grid; }

Q_SIGNALS:
    // Every thumbnail that will come has come.
    void thumbnailsFinished();
    // Cancelled or saved: the window closes.
    void closeRequested();

private:
    void refresh(bool animated);
    void applyColours();

    QString m_path;
    int m_pageCount;
    std::optional<PDFDocument> m_document;  // handed to the thumbnailer on the first reset
    ActivityCenter& m_activity;
    Clock& m_clock;
    std::vector<PageSlot> m_slots;
    std::map<int, QImage> m_thumbnails;
    std::optional<QString> m_error;
    PageThumbnailer* m_thumbnailer = nullptr;

    QLabel* m_header;
    QPushButton* m_restore;
    QScrollArea* m_scroll;
    PageGrid* m_grid;
    QLabel* m_errorLabel;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

}  // namespace velto
