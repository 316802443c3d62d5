#include "ui/context/ToolbarListing.h"

namespace velto::toolbar_texts {

QString colourCopied(const QString& colour) { return QStringLiteral("Cor ") + colour + QStringLiteral(" copiada"); }

}  // namespace velto::toolbar_texts
