#pragma once

#include "core/files/FileLooks.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace velto {

class Clock;

struct FileLookerLimits {
    // How long a place's helper has to answer its batch.
    double answerSeconds = 0.5;
    // An answer older than this is asked again at the next look.
    double freshSeconds = 2.0;
};

// The application's file looks: the helper `velto-look` asks the file system, a thread of its
// own that nothing ever waits for waits for the helper, and the answers come back to the main
// thread. Paths are asked in batches, one batch per place (the mount a path lies on, from the
// mount table) at a time, so that a dead share holds up its own paths only. A place whose helper
// has not answered within the limit does not answer: its paths say so, new questions about it
// are answered the same at once instead of starting another helper, and the stuck one is left to
// itself (killed when the program ends; a process blocked in the kernel holds nothing of ours).
// When it answers after all, the place answers again. Main thread.
class FileLooker : public FileLooks {
    Q_OBJECT
public:
    using Limits = FileLookerLimits;

    // `helper`: where velto-look is; none (missing): no path is ever answered.
    FileLooker(Clock& clock, std::optional<QString> helper, Limits limits = {}, QObject* parent = nullptr);
    ~FileLooker() override;

    FileLook look(const QString& path) override;
    void askAgain(const QString& path) override;

private:
    struct Entry {
        FileLook look;
        double answeredAt = -1;
        double lookedAt = 0;
        bool asked = false;  // in a batch under way
    };
    struct Batch {
        QString place;
        QStringList paths;
        qsizetype answered = 0;
        quint64 timer = 0;
    };
    struct Shared;

    void sendLater();
    void send();
    void start(const QString& place, QStringList paths);
    void answers(quint64 batch, QList<FileLook> looks);
    void ended(quint64 batch);
    void late(quint64 batch);
    void set(const QString& path, const FileLook& look, bool& differs);

    Clock& m_clock;
    std::optional<QString> m_helper;
    Limits m_limits;
    QHash<QString, Entry> m_entries;
    QStringList m_queued;
    bool m_sending = false;
    std::map<quint64, Batch> m_batches;
    QHash<QString, quint64> m_running;  // place → its batch
    QSet<QString> m_stuck;              // places whose batch went past the limit
    quint64 m_lastBatch = 0;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace velto
