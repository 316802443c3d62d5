#include "platform/Pasteboard.h"

namespace velto {

void Pasteboard::setText(const QString& text) {
    Content content;
    content.text = text;
    write(content);
}

}  // namespace velto
