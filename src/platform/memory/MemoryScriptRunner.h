#pragma once

#include "platform/ScriptRunner.h"

#include <QStringList>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace velto {

// Applications a test says are running, answering scripts through a function the test gives.
class MemoryScriptRunner final : public ScriptRunner {
public:
    bool isRunning(const QString& appID) override {
        std::lock_guard lock(m_mutex);
        return running.contains(appID);
    }
    std::expected<QString, Failure> run(const QString& appID, const QString& script) override {
        std::function<std::expected<QString, Failure>(const QString&, const QString&)> answer;
        {
            std::lock_guard lock(m_mutex);
            scripts.emplace_back(appID, script);
            if (!running.contains(appID)) return std::unexpected(Failure{Failure::Kind::notRunning, {}});
            answer = answers;
        }
        if (!answer) return QString();
        return answer(appID, script);
    }

    QStringList running;
    std::function<std::expected<QString, Failure>(const QString& appID, const QString& script)> answers;
    // Every script asked for, with its application, in order.
    std::vector<std::pair<QString, QString>> scripts;

private:
    std::mutex m_mutex;
};

}  // namespace velto
