#pragma once

#include <QObject>
#include <QString>

#include <expected>
#include <functional>
#include <map>

namespace velto {

class HotKeyGrabber;
struct KeyCombo;

// Why a shortcut was not registered; the description is shown in the settings.
struct RegistrationError {
    enum class Kind { failed, alreadyTaken, invalidCombination };
    Kind kind = Kind::failed;
    int code = 0;  // the window system's code, for failed

    QString description() const;
    bool operator==(const RegistrationError&) const = default;
};

// The application's global shortcuts: registers a combination with the platform's grabber and
// runs its action on the main thread at each press. Ids come from the grabber: from 1, never
// reused in a process, also spent by a refused grab. Main thread.
class GlobalHotKeyCenter : public QObject {
    Q_OBJECT
public:
    // Our shortcuts' four-character code ('VLTO', big-endian). Passive X11 grabs carry no tag,
    // so it is never sent to the window system; our ids are ours alone anyway.
    static constexpr quint32 signature = (quint32('V') << 24) | (quint32('L') << 16) | (quint32('T') << 8) | 'O';

    explicit GlobalHotKeyCenter(HotKeyGrabber& grabber, QObject* parent = nullptr);
    ~GlobalHotKeyCenter() override;

    // A combination without control, option or command (and not a function key) is refused
    // before the platform is asked, and spends no id.
    std::expected<quint32, RegistrationError> registerHotKey(const KeyCombo& combo, std::function<void()> action);
    // An id that is not registered is ignored.
    void unregisterHotKey(quint32 id);
    // Runs the id's action; an unknown id does nothing. The action may register or unregister.
    void fire(quint32 id);

    bool isRegistered(quint32 id) const { return m_entries.count(id) != 0; }

private:
    HotKeyGrabber& m_grabber;
    std::map<quint32, std::function<void()>> m_entries;
};

}  // namespace velto
