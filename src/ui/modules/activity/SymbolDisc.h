#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace velto {

// The disc behind a result's symbol: the palette's surface, the symbol in the style's colour.
class SymbolDisc : public QWidget {
    Q_OBJECT
public:
    explicit SymbolDisc(QWidget* parent = nullptr);
    void setSymbol(const QString& symbol, const QColor& tint);
    QString symbol() const { return m_symbol; }
    QColor tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_symbol;
    QColor m_tint;
};

}  // namespace velto
