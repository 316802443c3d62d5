#pragma once

// What this build is made of, written when it was configured: the commit, the libraries it uses
// with the versions it was built against, and where their licence texts were put.

#include <QString>

#include <vector>

namespace velto::buildinfo {

struct Component {
    QString name;
    QString version;  // empty when the build could not tell
    QString licence;  // "MIT · arquivos JSON": the licence and what the library does here
};

// The short commit the build was configured from; empty outside a git checkout.
QString commit();
const std::vector<Component>& components();
// The licence texts beside the build; an installed copy is looked for first (AboutPane).
QString licenceFolder();

}  // namespace velto::buildinfo
