#pragma once

#include <QString>

namespace velto {

// The answer for one permission kind, with the label of its status badge. Only `partial`
// carries a text, which is its label.
class PermissionStatus {
public:
    enum class Case { notDetermined, granted, denied, restricted, notGranted, perApp, partial };

    static PermissionStatus notDetermined() { return PermissionStatus(Case::notDetermined); }
    static PermissionStatus granted() { return PermissionStatus(Case::granted); }
    static PermissionStatus denied() { return PermissionStatus(Case::denied); }
    static PermissionStatus restricted() { return PermissionStatus(Case::restricted); }
    static PermissionStatus notGranted() { return PermissionStatus(Case::notGranted); }
    static PermissionStatus perApp() { return PermissionStatus(Case::perApp); }
    static PermissionStatus partial(QString text) { return PermissionStatus(Case::partial, std::move(text)); }

    Case which() const { return m_case; }
    // The partial text; empty for the other cases.
    const QString& text() const { return m_text; }
    QString label() const;
    // Only a full grant counts: partial and per-application answers do not.
    bool isGranted() const { return m_case == Case::granted; }

    bool operator==(const PermissionStatus& other) const {
        return m_case == other.m_case && (m_case != Case::partial || m_text == other.m_text);
    }

private:
    explicit PermissionStatus(Case c, QString text = {}) : m_case(c), m_text(std::move(text)) {}
    Case m_case;
    QString m_text;
};

}  // namespace velto
