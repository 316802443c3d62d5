#pragma once

#include "core/files/JobCenter.h"

#include <QString>

#include <type_traits>
#include <variant>

namespace velto {

// Why a file engine's operation stopped: one of its `Causes` (engine errors with a `Kind` and a
// description(), or records with a `description` text such as FileError), or the job's cancel
// request. Its description is the text a failed job shows.
template <class... Causes>
class EngineJobError {
public:
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };
    using Cause = std::variant<Causes..., Cancelled>;

    template <class E>
        requires std::is_constructible_v<Cause, E>
    EngineJobError(E cause) : m_cause(std::move(cause)) {}  // NOLINT(google-explicit-constructor)

    const Cause& cause() const { return m_cause; }
    template <class E>
    const E* as() const {
        return std::get_if<E>(&m_cause);
    }
    bool isCancelled() const { return std::holds_alternative<Cancelled>(m_cause); }

    // Whether it is the engine error of that kind (the cause whose Kind the value belongs to).
    template <class K>
        requires std::is_enum_v<K>
    bool is(K kind) const {
        return (isKind<Causes>(kind) || ...);
    }

    QString description() const {
        return std::visit(
            [](const auto& e) -> QString {
                if constexpr (std::is_same_v<std::decay_t<decltype(e)>, Cancelled>) return {};
                else if constexpr (requires { e.description(); }) return e.description();
                else return e.description;
            },
            m_cause);
    }

    // What a job's work returns: cancelled, or failed with the description.
    JobError toJobError() const { return isCancelled() ? JobError::cancelled() : JobError::failed(description()); }

private:
    template <class C, class K>
    bool isKind(K kind) const {
        if constexpr (requires { typename C::Kind; }) {
            if constexpr (std::is_same_v<typename C::Kind, K>) {
                const auto* e = as<C>();
                return e && e->kind == kind;
            }
        }
        return false;
    }

    Cause m_cause;
};

}  // namespace velto
