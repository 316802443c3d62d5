#pragma once

// The link that shows a result's files in the file manager: a folder symbol, with its text
// unless compact.
//
//   auto* link = new kit::RevealInFinderLink(files, /*compact*/ false, &workspace);   // a click: workspace.reveal(files)

#include "ui/kit/HoverButton.h"
#include "ui/kit/Observable.h"

#include <QList>
#include <QUrl>

namespace velto {
class Workspace;
}  // namespace velto

namespace velto::kit {

class RevealInFinderLink : public HoverButton {
    Q_OBJECT
public:
    // A click asks `workspace` to reveal the files (none: a click does nothing).
    RevealInFinderLink(const QList<QUrl>& urls, bool compact, Workspace* workspace, QWidget* parent = nullptr);
    void setUrls(const QList<QUrl>& urls);
    QList<QUrl> urls() const { return m_urls; }
    bool isCompact() const { return m_compact; }
    // The link's colours are made for the black notch; on a light surface (the light toast) it
    // uses the same look in black so that it stays visible.
    void setOnLightSurface(bool light);
    bool isOnLightSurface() const { return m_onLight; }
    QColor fillColor() const;
    QColor inkColor() const;

    // "Mostrar <name> no gerenciador de arquivos" for one file, "Mostrar <n> arquivos no gerenciador
    // de arquivos" otherwise.
    static QString tooltip(const QList<QUrl>& urls);
    static constexpr int kHeight = 22;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QList<QUrl> m_urls;
    bool m_compact;
    bool m_onLight = false;
    Workspace* m_workspace;
};

}  // namespace velto::kit
