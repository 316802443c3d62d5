#pragma once

// Handing files to the desktop: the reveal link and the anchor a sharing picker points at.
//
//   auto* link = new RevealInFinderLink(files, /*compact*/ false, &workspace);   // a click: workspace.reveal(files)
//
//   SharingAnchor anchor;                        // kept by the owner
//   auto* spot = new SharingAnchorView(&anchor); // placed where the picker should point
//   anchor.onClose = [this] { ... };             // run when the picker reports a choice or closes

#include "ui/kit/HoverButton.h"
#include "ui/kit/Observable.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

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

    // "Mostrar <name> no gerenciador de arquivos" for one file, "Mostrar <n> arquivos no
    // gerenciador de arquivos" otherwise.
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

// What a sharing picker is shown against, and who hears that it closed.
class SharingAnchor {
public:
    // The widget the picker points at; empty once that widget is gone.
    QPointer<QWidget> view;
    std::function<void()> onClose;

    // The picker reports the chosen service, or none when it was dismissed; runs onClose each time.
    void pickerDidChoose(const std::optional<QString>& service);
};

// An empty widget that takes the size its parent gives and tells its anchor where it is.
class SharingAnchorView : public QWidget {
    Q_OBJECT
public:
    explicit SharingAnchorView(SharingAnchor* anchor, QWidget* parent = nullptr);
    void setAnchor(SharingAnchor* anchor);

private:
    SharingAnchor* m_anchor;
};

}  // namespace velto::kit
