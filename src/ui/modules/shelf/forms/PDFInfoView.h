#pragma once

// The facts of one PDF: pages, size, first page's size, version, title, author, creator and its
// protection, as selectable label and value rows; a red line when it cannot be read. The file is
// read once, when the view is made.

#include "system/fileprocessing/PDFInfo.h"

#include <QUrl>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

namespace velto {

class PDFInfoView : public QWidget {
    Q_OBJECT
public:
    explicit PDFInfoView(std::optional<QUrl> url, QWidget* parent = nullptr);

    const std::optional<PDFInfo>& info() const { return m_info; }
    // The rows on show; empty when the PDF could not be read.
    const std::vector<std::pair<QString, QString>>& rows() const { return m_rows; }

private:
    std::optional<PDFInfo> m_info;
    std::vector<std::pair<QString, QString>> m_rows;
};

}  // namespace velto
