#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace velto {

class Clock;
class JobCenter;
class SettingsStore;
class ShelfStore;

// The shelf's upkeep. At start-up the copies area moves into the notch folder, after which files
// left missing are forgotten; the jobs' outputs that lie in the notch join the shelf; items older
// than the settings' days go at start-up and then every six hours, looked at every ten minutes so
// that it is never later than that (also after the machine slept). Main thread.
//
//   connect(&jobs, &JobCenter::outputsReady, &upkeep, &ShelfUpkeep::adoptOutputs);
//   upkeep.migrate();
//   upkeep.startCleaning();
class ShelfUpkeep : public QObject {
    Q_OBJECT
public:
    ShelfUpkeep(ShelfStore& shelf, JobCenter& jobs, SettingsStore& settings, Clock& clock, QObject* parent = nullptr);

    // Moves the copies area into the notch folder, then forgets the files left missing.
    void migrate();
    // One clean-up now, then the repeating one.
    void startCleaning();
    void adoptOutputs(const QList<QUrl>& outputs);

    static constexpr double cleanInterval = 6 * 3600;
    static constexpr double cleanCheck = 600;

private:
    void clean();

    ShelfStore& m_shelf;
    JobCenter& m_jobs;
    SettingsStore& m_settings;
    Clock& m_clock;
};

}  // namespace velto
