#pragma once

// The window "Conectar Google Agenda": the recommended road (a Google account in the desktop's
// online accounts, read through the desktop's calendars) and the secret iCal address form, with
// the subscribed feeds below. One window at a time; closing it forgets it.
//
//   GoogleCalendarWindow::open(services.calendar(), palette.isDark);

#include <QString>
#include <QWidget>

#include <map>

class QScrollArea;

namespace velto {

class CalendarService;
class PlainTextButton;
namespace kit {
class NotchActionButton;
class NotchTextField;
class Text;
}  // namespace kit

// The subscribed feeds, each with its name, its last failure in red (else its host) and
// "Remover"; above them, in red, why the list could not be saved while that lasts.
class SubscriptionList : public QWidget {
    Q_OBJECT
public:
    explicit SubscriptionList(CalendarService& calendar, QWidget* parent = nullptr);
    void refresh();

    struct Row {
        QWidget* widget;
        kit::Text* name;
        kit::Text* caption;  // the failure (red) or the host
        PlainTextButton* remove;
    };
    const std::vector<Row>& rows() const { return m_rows; }
    kit::Text* saveError() const { return m_saveError; }

protected:
    bool event(QEvent* e) override;

private:
    void recolor();

    CalendarService& m_calendar;
    kit::Text* m_saveError = nullptr;
    QWidget* m_rowsHost = nullptr;
    std::vector<Row> m_rows;
    std::vector<bool> m_failed;
};

class GoogleCalendarView : public QWidget {
    Q_OBJECT
public:
    explicit GoogleCalendarView(CalendarService& calendar, QWidget* parent = nullptr);

    // "Adicionar": subscribes to the typed address under the typed name.
    void add();
    bool isBusy() const { return m_busy; }
    bool canAdd() const;

    kit::NotchTextField* addressField() const { return m_addressField; }
    kit::NotchTextField* nameField() const { return m_nameField; }
    kit::NotchActionButton* addButton() const { return m_add; }
    kit::Text* errorText() const { return m_errorText; }
    QWidget* subscriptionsSection() const { return m_subscriptionsSection; }
    SubscriptionList* subscriptionList() const { return m_list; }
    QWidget* accessGranted() const { return m_granted; }
    kit::NotchActionButton* accessButton() const { return m_allow; }
    // Shown after "Abrir Contas online" found no such settings on this desktop.
    kit::Text* noAccountsText() const { return m_noAccounts; }
    QString address() const { return m_address; }
    QString name() const { return m_name; }
    void setAddress(const QString& text);
    void setName(const QString& text);

    static constexpr int kWidth = 560;
    static constexpr int kMinimumHeight = 470;

    // Scrolls the form so that the list of feeds shows.
    void showSubscriptions();

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    void refresh();

    CalendarService& m_calendar;
    QScrollArea* m_scroll = nullptr;
    QString m_address;
    QString m_name;
    bool m_busy = false;
    kit::NotchTextField* m_addressField = nullptr;
    kit::NotchTextField* m_nameField = nullptr;
    kit::NotchActionButton* m_add = nullptr;
    kit::Text* m_errorText = nullptr;
    QWidget* m_granted = nullptr;
    kit::NotchActionButton* m_allow = nullptr;
    kit::Text* m_noAccounts = nullptr;
    QWidget* m_subscriptionsSection = nullptr;
    SubscriptionList* m_list = nullptr;
};

// A text button in red: the destructive "Remover".
class PlainTextButton : public QWidget {
    Q_OBJECT
public:
    PlainTextButton(const QString& title, std::function<void()> action, QWidget* parent = nullptr);
    void click();
    QString title() const { return m_title; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;
    void enterEvent(class QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QString m_title;
    std::function<void()> m_action;
    bool m_hover = false;
};

class GoogleCalendarWindow {
public:
    GoogleCalendarWindow() = delete;
    // Opens the window, or brings the open one forward.
    static void open(CalendarService& calendar, bool dark);
    // The open window; none when it is closed.
    static GoogleCalendarView* current();
    static inline const QString windowTitle = QStringLiteral("Conectar Google Agenda");
};

}  // namespace velto
