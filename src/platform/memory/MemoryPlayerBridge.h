#pragma once

#include "platform/PlayerBridge.h"

#include <deque>
#include <vector>

namespace velto {

// Players that a test runs by hand. State and artwork reads wait until the test answers them
// (in any order, to play late answers); commands and seeks are answered at once with success
// unless `commandAnswer` says otherwise. Every request is recorded.
class MemoryPlayerBridge final : public PlayerBridge {
public:
    enum class Kind { state, artwork, command, seek };
    struct Request {
        Player player;
        Kind kind;
        std::optional<PlayerCommand> command;
        qint64 seconds = 0;
    };

    void start() override {
        if (starts++ == 0) Q_EMIT listed();
    }
    QList<Player> players() const override { return running; }
    PlayerPermission permission(const Player& player) const override {
        return running.contains(player) ? PlayerPermission::granted : PlayerPermission::notRunning;
    }

    void readState(const Player& player, Reply reply) override { hold(player, Kind::state, std::move(reply)); }
    void readArtwork(const Player& player, Reply reply) override { hold(player, Kind::artwork, std::move(reply)); }
    void send(const Player& player, PlayerCommand command, Reply reply) override {
        requests.push_back({player, Kind::command, command, 0});
        reply(running.contains(player) ? std::optional<PlayerAnswer>(commandAnswer) : std::nullopt);
    }
    void seek(const Player& player, qint64 seconds, Reply reply) override {
        requests.push_back({player, Kind::seek, std::nullopt, seconds});
        reply(running.contains(player) ? std::optional<PlayerAnswer>(commandAnswer) : std::nullopt);
    }
    void open(const std::optional<Player>& player) override { opened.push_back(player); }

    // What the players do.
    void notify(const Player& player, const PlayerInfo& info) { Q_EMIT notified(player, info); }
    void quit(const Player& player) {
        running.removeAll(player);
        Q_EMIT playerQuit(player);
    }

    // The reads still waiting for an answer, oldest first.
    int waiting(Kind kind) const {
        int n = 0;
        for (const auto& w : m_waiting) n += w.kind == kind;
        return n;
    }
    int waitingFor(const Player& player, Kind kind) const {
        int n = 0;
        for (const auto& w : m_waiting) n += w.kind == kind && w.player == player;
        return n;
    }
    // Answers the oldest (or, with `newest`, the latest) waiting read of that kind; false when none waits.
    bool answer(Kind kind, std::optional<PlayerAnswer> answer, bool newest = false) {
        std::optional<size_t> index;
        for (size_t i = 0; i < m_waiting.size(); ++i) {
            if (m_waiting[i].kind != kind) continue;
            index = i;
            if (!newest) break;
        }
        if (!index) return false;
        Reply reply = std::move(m_waiting[*index].reply);
        m_waiting.erase(m_waiting.begin() + qsizetype(*index));
        reply(std::move(answer));
        return true;
    }
    int count(Kind kind) const {
        int n = 0;
        for (const auto& r : requests) n += r.kind == kind;
        return n;
    }

    static PlayerAnswer items(QStringList items) {
        PlayerAnswer a;
        a.items = std::move(items);
        return a;
    }
    static PlayerAnswer text(std::optional<QString> string) {
        PlayerAnswer a;
        a.string = std::move(string);
        return a;
    }

    QList<Player> running;
    std::vector<Request> requests;
    std::vector<std::optional<Player>> opened;
    PlayerAnswer commandAnswer;
    int starts = 0;

private:
    struct Waiting {
        Player player;
        Kind kind;
        Reply reply;
    };
    void hold(const Player& player, Kind kind, Reply reply) {
        requests.push_back({player, kind, std::nullopt, 0});
        if (!running.contains(player)) {
            reply(std::nullopt);
            return;
        }
        m_waiting.push_back({player, kind, std::move(reply)});
    }
    std::deque<Waiting> m_waiting;
};

}  // namespace velto
