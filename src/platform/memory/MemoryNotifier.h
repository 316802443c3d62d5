#pragma once

#include "platform/Notifier.h"

#include <QTimer>

#include <optional>
#include <vector>

namespace velto {

// A notification server in memory: keeps what it was asked to show and answers on the next turn
// of the event loop, like a server across the bus.
class MemoryNotifier final : public Notifier {
    Q_OBJECT
public:
    struct Shown {
        QString title;
        QString body;
        quint32 replaces;
        quint32 id;
    };
    using Notifier::Notifier;

    bool isAvailable() const override { return available; }
    bool serverAnswers() override {
        ++probes;
        return answers;
    }
    void notify(const QString& title, const QString& body, quint32 replaces,
                std::function<void(Result)> done) override {
        Result result = refusal ? Result(std::unexpected(*refusal)) : Result(replaces ? replaces : m_next++);
        if (result) shown.push_back({title, body, replaces, *result});
        QTimer::singleShot(0, this, [done = std::move(done), result] {
            if (done) done(result);
        });
    }

    bool available = true;
    bool answers = true;
    std::optional<QString> refusal;
    int probes = 0;
    std::vector<Shown> shown;

private:
    quint32 m_next = 1;
};

}  // namespace velto
