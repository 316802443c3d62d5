#pragma once

// A short text drawn as a keyboard key: 11-point semibold text, 6 points of padding, 18 high,
// a radius-5 cap filled with the palette's surface and outlined with its separator.
//
//   row.add(new KeyCap("Ctrl+Alt+N"));

#include <QWidget>

namespace velto::kit {

class KeyCap : public QWidget {
    Q_OBJECT
public:
    explicit KeyCap(const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }

    static constexpr int kHeight = 18;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
};

}  // namespace velto::kit
