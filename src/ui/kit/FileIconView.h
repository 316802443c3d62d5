#pragma once

//   auto* icon = new kit::FileIconView(QUrl::fromLocalFile(path), 32);

#include <QIcon>
#include <QUrl>
#include <QWidget>

namespace velto::kit {

// A file's icon as the desktop shows it, looked up on every paint so that it follows the file.
class FileIconView : public QWidget {
    Q_OBJECT
public:
    FileIconView(const QUrl& url, double size, QWidget* parent = nullptr);
    void setUrl(const QUrl& url);
    QUrl url() const { return m_url; }
    // The desktop's icon for a path: its type's icon, the folder icon, or a generic one.
    static QIcon iconFor(const QString& path);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QUrl m_url;
    double m_size;
};

}  // namespace velto::kit
