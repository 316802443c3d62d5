#pragma once

// The merge form: the dropped PDFs in merge order, each row with its position, its name and the
// buttons that move it up or down one step; the job writes "<first> (combinado).pdf".

#include "ui/modules/shelf/forms/ToolContext.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace velto {

class RunBar;
namespace kit {
class NotchIconButton;
}

class MergePDFForm : public QWidget {
    Q_OBJECT
public:
    explicit MergePDFForm(ToolContext context, QWidget* parent = nullptr);

    const QList<QUrl>& order() const { return m_order; }
    // Swaps the entry at `index` with its neighbour `offset` away (−1 up, +1 down), when there is one.
    void move(qsizetype index, int offset);
    void setDestination(std::optional<QString> destination) { m_destination = std::move(destination); }
    void run();

    // The rows' texts and buttons, for tests.
    QStringList rowTexts() const;
    kit::NotchIconButton* upButton(qsizetype row) const;
    kit::NotchIconButton* downButton(qsizetype row) const;
    RunBar* runBar() const { return m_runBar; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildRows();

    ToolContext m_context;
    QList<QUrl> m_order;
    std::optional<QString> m_destination;
    QScrollArea* m_scroll;
    QWidget* m_rows;
    QList<QWidget*> m_rowWidgets;
    RunBar* m_runBar;
};

}  // namespace velto
