#pragma once

#include <QUrl>

#include <optional>

namespace velto {

// The address of a file on this machine exactly as written (absolute, on no other host, nothing
// that cuts the path short), as a plain file address; none for anything else. What another
// application hands over (a drop, a copy) names a local file only through this rule.
std::optional<QUrl> localFileURL(const QUrl& url);

}  // namespace velto
