#include "PdfPageContents.h"

#include "PdfFiles.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <set>

namespace velto::pdfcodec {

namespace {

using Handle = QPDFObjectHandle;

// Forms nest; one that draws itself would never end.
constexpr int kMaxDepth = 12;

// Looks for the first operator that shows text, an image or a shading, through the forms drawn.
class PaintFinder : public Handle::ParserCallbacks {
public:
    PaintFinder(Handle resources, int depth, std::set<QPDFObjGen>& open)
        : m_resources(std::move(resources)), m_depth(depth), m_open(open) {}

    bool found() const { return m_found; }

    void handleObject(Handle object) override {
        if (m_found) return;
        if (object.isInlineImage()) {
            m_found = true;
            return;
        }
        if (!object.isOperator()) {
            m_last = object;
            return;
        }
        static const std::set<std::string> painting{"Tj", "TJ", "'", "\"", "sh", "BI"};
        const std::string op = object.getOperatorValue();
        if (painting.count(op)) m_found = true;
        else if (op == "Do" && m_last.isName()) drawn(m_last.getName());
    }
    void handleEOF() override {}

private:
    void drawn(const std::string& name) {
        if (!m_resources.isDictionary()) return;
        Handle xobjects = m_resources.getKey("/XObject");
        if (!xobjects.isDictionary()) return;
        Handle x = xobjects.getKey(name);
        if (!x.isStream()) return;
        Handle subtype = x.getDict().getKey("/Subtype");
        if (subtype.isNameAndEquals("/Image")) {
            m_found = true;
        } else if (subtype.isNameAndEquals("/Form")) {
            if (m_depth >= kMaxDepth || !m_open.insert(x.getObjGen()).second) return;
            Handle own = x.getDict().getKey("/Resources");
            PaintFinder inner(own.isDictionary() ? own : m_resources, m_depth + 1, m_open);
            try {
                x.parseAsContents(&inner);
            } catch (const std::exception&) {
            }
            m_open.erase(x.getObjGen());
            m_found = inner.found();
        }
    }

    Handle m_resources;
    int m_depth;
    std::set<QPDFObjGen>& m_open;
    Handle m_last;
    bool m_found = false;
};

bool hasText(Handle value) { return value.isString() && !value.getUTF8Value().empty(); }

// A widget that shows something: its own appearance, or a value (its field's, up the tree).
bool showsField(Handle annotation) {
    if (!annotation.isDictionary() || !annotation.getKey("/Subtype").isNameAndEquals("/Widget")) return false;
    Handle flags = annotation.getKey("/F");
    if (flags.isInteger() && (flags.getIntValue() & 2)) return false;  // hidden
    Handle appearance = annotation.getKey("/AP");
    if (appearance.isDictionary() && !appearance.getKey("/N").isNull()) return true;
    Handle field = annotation;
    for (int depth = 0; depth < kMaxDepth && field.isDictionary(); ++depth) {
        Handle value = field.getKey("/V");
        if (hasText(value) || (value.isName() && !value.isNameAndEquals("/Off")) || value.isArray()) return true;
        field = field.getKey("/Parent");
    }
    return false;
}

}  // namespace

std::vector<PdfPageContent> pageContents(const QString& source) {
    Opened file = openFile(source);
    if (file.status != PdfOpenStatus::ok) return {};
    std::vector<PdfPageContent> result;
    try {
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*file.pdf).getAllPages()) {
            PdfPageContent content;
            std::set<QPDFObjGen> open;
            PaintFinder finder(page.getAttribute("/Resources", false), 0, open);
            try {
                page.parseContents(&finder);
            } catch (const std::exception&) {
                // Damaged content tells what it told before the damage.
            }
            content.paints = finder.found();
            Handle annotations = page.getObjectHandle().getKey("/Annots");
            if (annotations.isArray())
                for (Handle& annotation : annotations.getArrayAsVector())
                    if (showsField(annotation)) {
                        content.fields = true;
                        break;
                    }
            result.push_back(content);
        }
    } catch (const std::exception&) {
        return {};
    }
    return result;
}

}  // namespace velto::pdfcodec
