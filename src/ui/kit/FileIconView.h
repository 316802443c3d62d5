#pragma once

//   auto* icon = new kit::FileIconView(QUrl::fromLocalFile(path), 32);

#include "core/files/FileLooks.h"

#include <QIcon>
#include <QUrl>
#include <QWidget>

namespace velto::kit {

// A file's icon as the desktop shows it, following what the file looks learn of the file: it is
// drawn again when they change, and never asks the file itself.
class FileIconView : public QWidget {
    Q_OBJECT
public:
    FileIconView(const QUrl& url, double size, QWidget* parent = nullptr);
    void setUrl(const QUrl& url);
    QUrl url() const { return m_url; }
    // The desktop's icon for a path, by what the file looks know of it (FileLooks::shared()) and
    // its name: the folder icon, its type's icon, or a generic one. Never waits for the file.
    static QIcon iconFor(const QString& path);
    static QIcon iconFor(const QString& path, const FileLook& look);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QUrl m_url;
    double m_size;
};

}  // namespace velto::kit
