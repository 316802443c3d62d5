#include "platform/DragMonitor.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(DragContent, FilesLinksAndTextCountAnImageAloneDoesNot) {
    const std::pair<QStringList, bool> cases[] = {
        {{"text/uri-list"}, true},
        {{"image/png", "text/plain;charset=utf-8"}, true},
        {{"UTF8_STRING"}, true},
        {{"STRING"}, true},
        {{"text/x-moz-url"}, true},
        {{"TEXT"}, true},
        {{"image/png"}, false},
        {{"image/png", "application/x-qt-image"}, false},
        {{"text/html"}, false},
        {{"application/octet-stream", "TARGETS"}, false},
        {{}, false},
    };
    for (const auto& [types, expected] : cases) EXPECT_EQ(offersContent(types), expected) << types.join(',').toStdString();
}
