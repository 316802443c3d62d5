#include "ui/kit/PlaceholderFit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

namespace velto::kit {

namespace {
// Keeps the field's own font, and gives it the placeholder's size while it is empty.
class PlaceholderFitter : public QObject {
public:
    static constexpr const char* kName = "velto-placeholder-fit";

    PlaceholderFitter(QLineEdit* field, double smallest) : QObject(field), m_field(field), m_smallest(smallest) {
        setObjectName(QLatin1String(kName));
        m_font = field->font();
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, &PlaceholderFitter::fit);
        fit();
    }

    void fit() {
        QFont font = m_font;
        const QString placeholder = m_field->placeholderText();
        if (m_field->text().isEmpty() && !placeholder.isEmpty()) {
            const int room = placeholderRoom(m_field);
            while (QFontMetricsF(font).horizontalAdvance(placeholder) > room && font.pointSizeF() - 0.5 >= m_smallest)
                font.setPointSizeF(font.pointSizeF() - 0.5);
        }
        if (font == m_field->font()) return;
        m_fitting = true;
        m_field->setFont(font);
        m_fitting = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_field) return false;
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
            fit();
            break;
        case QEvent::FontChange:
            // A font set from outside becomes the field's own.
            if (!m_fitting) {
                m_font = m_field->font();
                fit();
            }
            break;
        default: break;
        }
        return false;
    }

private:
    QLineEdit* m_field;
    double m_smallest;
    QFont m_font;
    bool m_fitting = false;
};
}  // namespace

int placeholderRoom(const QLineEdit* field) {
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    QRect area = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    area = area.marginsRemoved(margins);
    // QLineEdit keeps two pixels each side of its text.
    return std::max(0, area.width() - 4);
}

void fitPlaceholder(QLineEdit* field, double smallest) {
    if (!field) return;
    // Again for a new placeholder: the field tells of no such change.
    if (QObject* fitter = field->findChild<QObject*>(QLatin1String(PlaceholderFitter::kName), Qt::FindDirectChildrenOnly))
        static_cast<PlaceholderFitter*>(fitter)->fit();
    else
        new PlaceholderFitter(field, smallest);
}

}  // namespace velto::kit
