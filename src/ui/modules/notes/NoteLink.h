#pragma once

#include "ui/kit/HoverButton.h"

#include <QUrl>

namespace velto {

// A link of the note being edited: the link symbol beside the host name (or the whole link), in
// one line; a click hands the address to whoever opens it.
class NoteLink : public kit::HoverButton {
    Q_OBJECT
public:
    NoteLink(const QUrl& url, const QString& label, std::function<void()> action, QWidget* parent = nullptr);

    const QUrl& url() const { return m_url; }
    QString label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QUrl m_url;
    QString m_label;
};

}  // namespace velto
