#include "PdfImageReduction.h"

#include "PdfFiles.h"
#include "system/fileprocessing/JpegBytes.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QImage>

#include <array>
#include <cmath>
#include <cstring>
#include <set>

namespace velto::pdfcodec {

namespace {

using Handle = QPDFObjectHandle;

// Row-vector matrices as PDF writes them: (a b c d e f).
using Matrix = std::array<double, 6>;
constexpr Matrix identity{1, 0, 0, 1, 0, 0};

// m × n: first m, then n.
Matrix multiply(const Matrix& m, const Matrix& n) {
    return {m[0] * n[0] + m[1] * n[2],        m[0] * n[1] + m[1] * n[3],
            m[2] * n[0] + m[3] * n[2],        m[2] * n[1] + m[3] * n[3],
            m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

std::optional<Matrix> matrixOf(std::vector<Handle> values) {
    if (values.size() != 6) return std::nullopt;
    Matrix m{};
    for (std::size_t i = 0; i < 6; ++i) {
        if (!values[i].isNumber()) return std::nullopt;
        m[i] = values[i].getNumericValue();
    }
    return m;
}

// The content streams nest forms; a form that draws itself would never end.
constexpr int kMaxFormDepth = 12;

class ContentWalker : public Handle::ParserCallbacks {
public:
    ContentWalker(std::map<QPDFObjGen, ImageUse>& uses, Handle resources, Matrix ctm, int depth,
                  std::set<QPDFObjGen>& openForms)
        : m_uses(uses), m_resources(std::move(resources)), m_ctm(ctm), m_depth(depth), m_openForms(openForms) {}

    void handleObject(Handle object) override {
        if (!object.isOperator()) {
            m_operands.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "q") {
            m_stack.push_back(m_ctm);
        } else if (op == "Q") {
            if (!m_stack.empty()) {
                m_ctm = m_stack.back();
                m_stack.pop_back();
            }
        } else if (op == "cm") {
            if (auto m = matrixOf(m_operands)) m_ctm = multiply(*m, m_ctm);
        } else if (op == "Do" && m_operands.size() == 1 && m_operands[0].isName()) {
            paint(m_operands[0].getName());
        }
        m_operands.clear();
    }
    void handleEOF() override {}

private:
    void paint(const std::string& name) {
        if (!m_resources.isDictionary()) return;
        Handle xobjects = m_resources.getKey("/XObject");
        if (!xobjects.isDictionary()) return;
        Handle x = xobjects.getKey(name);
        if (!x.isStream()) return;
        Handle dict = x.getDict();
        Handle subtype = dict.getKey("/Subtype");
        if (subtype.isNameAndEquals("/Image")) {
            ImageUse& use = m_uses[x.getObjGen()];
            use.image = x;
            use.drawn = true;
            use.drawnWidth = std::max(use.drawnWidth, std::hypot(m_ctm[0], m_ctm[1]));
            use.drawnHeight = std::max(use.drawnHeight, std::hypot(m_ctm[2], m_ctm[3]));
        } else if (subtype.isNameAndEquals("/Form")) {
            const QPDFObjGen id = x.getObjGen();
            if (m_depth >= kMaxFormDepth || m_openForms.count(id)) return;
            Matrix form = identity;
            Handle m = dict.getKey("/Matrix");
            if (m.isArray())
                if (auto parsed = matrixOf(m.getArrayAsVector())) form = *parsed;
            Handle own = dict.getKey("/Resources");
            m_openForms.insert(id);
            ContentWalker inner(m_uses, own.isDictionary() ? own : m_resources, multiply(form, m_ctm), m_depth + 1,
                                m_openForms);
            try {
                x.parseAsContents(&inner);
            } catch (const std::exception&) {
                // A damaged form tells what it told before the damage.
            }
            m_openForms.erase(id);
        }
    }

    std::map<QPDFObjGen, ImageUse>& m_uses;
    Handle m_resources;
    Matrix m_ctm;
    int m_depth;
    std::set<QPDFObjGen>& m_openForms;
    std::vector<Handle> m_operands;
    std::vector<Matrix> m_stack;
};

// The images a resource dictionary lists, in it and in the forms it lists, for the page size rule.
void listImages(Handle resources, std::map<QPDFObjGen, ImageUse>& uses, double width, double height, int depth,
                std::set<QPDFObjGen>& seenForms) {
    if (!resources.isDictionary() || depth > kMaxFormDepth) return;
    Handle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) return;
    for (auto [key, x] : xobjects.getDictAsMap()) {
        if (!x.isStream()) continue;
        Handle subtype = x.getDict().getKey("/Subtype");
        if (subtype.isNameAndEquals("/Image")) {
            ImageUse& use = uses[x.getObjGen()];
            use.image = x;
            use.pageWidth = std::max(use.pageWidth, width);
            use.pageHeight = std::max(use.pageHeight, height);
        } else if (subtype.isNameAndEquals("/Form") && seenForms.insert(x.getObjGen()).second) {
            listImages(x.getDict().getKey("/Resources"), uses, width, height, depth + 1, seenForms);
        }
    }
}

// --- Decoding -------------------------------------------------------------------------------------

enum class Family { gray, rgb, other };

// The colour family of a colour space that is not indexed.
Family familyOf(Handle space) {
    if (space.isName()) {
        const std::string n = space.getName();
        if (n == "/DeviceGray" || n == "/G") return Family::gray;
        if (n == "/DeviceRGB" || n == "/RGB") return Family::rgb;
        return Family::other;
    }
    if (!space.isArray() || space.getArrayNItems() < 1 || !space.getArrayItem(0).isName()) return Family::other;
    const std::string kind = space.getArrayItem(0).getName();
    if (kind == "/CalGray") return Family::gray;
    if (kind == "/CalRGB") return Family::rgb;
    if (kind == "/ICCBased" && space.getArrayNItems() >= 2 && space.getArrayItem(1).isStream()) {
        Handle n = space.getArrayItem(1).getDict().getKey("/N");
        if (n.isInteger() && n.getIntValue() == 1) return Family::gray;
        if (n.isInteger() && n.getIntValue() == 3) return Family::rgb;
    }
    return Family::other;
}

struct Palette {
    Family base = Family::other;
    QByteArray table;  // (hival + 1) entries of 1 or 3 bytes
};

std::optional<Palette> paletteOf(Handle space) {
    if (!space.isArray() || space.getArrayNItems() != 4) return std::nullopt;
    Handle kind = space.getArrayItem(0);
    if (!kind.isNameAndEquals("/Indexed") && !kind.isNameAndEquals("/I")) return std::nullopt;
    Palette palette;
    palette.base = familyOf(space.getArrayItem(1));
    Handle hival = space.getArrayItem(2);
    if (palette.base == Family::other || !hival.isInteger()) return std::nullopt;
    Handle lookup = space.getArrayItem(3);
    std::string bytes;
    if (lookup.isString()) {
        bytes = lookup.getStringValue();
    } else if (lookup.isStream()) {
        auto data = lookup.getStreamData(qpdf_dl_all);
        bytes.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    } else {
        return std::nullopt;
    }
    const int channels = palette.base == Family::gray ? 1 : 3;
    const long long entries = std::clamp<long long>(hival.getIntValue(), 0, 255) + 1;
    if (qsizetype(bytes.size()) < entries * channels) return std::nullopt;
    palette.table = QByteArray(bytes.data(), entries * channels);
    return palette;
}

// Filters qpdf can undo, down to the samples.
bool decodable(Handle filter) {
    static const std::set<std::string> known{"/FlateDecode", "/Fl",  "/LZWDecode",       "/LZW", "/ASCIIHexDecode",
                                             "/AHx",         "/ASCII85Decode", "/A85", "/RunLengthDecode", "/RL",
                                             "/DCTDecode",   "/DCT"};
    if (filter.isNull()) return true;
    if (filter.isName()) return known.count(filter.getName()) > 0;
    if (!filter.isArray()) return false;
    for (auto& f : filter.getArrayAsVector())
        if (!f.isName() || !known.count(f.getName())) return false;
    return true;
}

// Beyond this an image is left as it is rather than decoded whole.
constexpr long long kMaxImagePixels = 100'000'000;

struct Decoded {
    QImage image;          // Grayscale8 or RGB888
    Handle keepSpace;      // the source's colour space when the samples stay in it
};

std::optional<Decoded> decode(Handle image) {
    Handle dict = image.getDict();
    Handle imageMask = dict.getKey("/ImageMask");
    if (imageMask.isBool() && imageMask.getBoolValue()) return std::nullopt;
    // Masked images stay as they are.
    if (dict.hasKey("/SMask") || dict.hasKey("/Mask") || dict.hasKey("/Decode")) return std::nullopt;
    Handle bits = dict.getKey("/BitsPerComponent");
    Handle w = dict.getKey("/Width");
    Handle h = dict.getKey("/Height");
    if (!bits.isInteger() || bits.getIntValue() != 8 || !w.isInteger() || !h.isInteger()) return std::nullopt;
    const long long width = w.getIntValue(), height = h.getIntValue();
    if (width <= 0 || height <= 0 || width * height > kMaxImagePixels) return std::nullopt;
    if (!decodable(dict.getKey("/Filter"))) return std::nullopt;

    Handle space = dict.getKey("/ColorSpace");
    const Family family = familyOf(space);
    std::optional<Palette> palette;
    if (family == Family::other) {
        palette = paletteOf(space);
        if (!palette) return std::nullopt;
    }
    const int channels = family == Family::rgb ? 3 : 1;
    std::shared_ptr<Buffer> data = image.getStreamData(qpdf_dl_all);
    if (!data || qsizetype(data->getSize()) < width * height * channels) return std::nullopt;
    const uchar* samples = data->getBuffer();

    Decoded result;
    if (!palette) {
        result.keepSpace = space;
        result.image = QImage(int(width), int(height), family == Family::rgb ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y)
            std::memcpy(result.image.scanLine(y), samples + y * width * channels, std::size_t(width) * channels);
        return result;
    }
    // Indexed samples spread to their palette's colours.
    const bool gray = palette->base == Family::gray;
    const int entries = int(palette->table.size()) / (gray ? 1 : 3);
    result.image = QImage(int(width), int(height), gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const auto* table = reinterpret_cast<const uchar*>(palette->table.constData());
    for (int y = 0; y < height; ++y) {
        uchar* line = result.image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int index = std::min<int>(samples[y * width + x], entries - 1);
            if (gray) {
                line[x] = table[index];
            } else {
                std::memcpy(line + x * 3, table + index * 3, 3);
            }
        }
    }
    return result;
}

// Replaces the image's samples with a JPEG of `size` at `quality` when that is smaller.
void reduce(Handle image, QSize size, double quality) {
    std::optional<Decoded> decoded;
    try {
        decoded = decode(image);
    } catch (const std::exception&) {
        return;
    }
    if (!decoded) return;
    QImage picture = decoded->image;
    if (picture.size() != size) picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QByteArray jpeg = jpegBytes(picture, quality);
    if (jpeg.isEmpty()) return;
    const std::size_t before = image.getRawStreamData()->getSize();
    if (std::size_t(jpeg.size()) >= before) return;

    const bool gray = picture.format() == QImage::Format_Grayscale8;
    Handle space = decoded->keepSpace;
    if (space.isNull() || !space.isInitialized()) space = Handle::newName(gray ? "/DeviceGray" : "/DeviceRGB");
    Handle dict = image.getDict();
    image.replaceStreamData(jpeg.toStdString(), Handle::newName("/DCTDecode"), Handle::newNull());
    dict.replaceKey("/Width", Handle::newInteger(picture.width()));
    dict.replaceKey("/Height", Handle::newInteger(picture.height()));
    dict.replaceKey("/BitsPerComponent", Handle::newInteger(8));
    dict.replaceKey("/ColorSpace", space);
}

}  // namespace

std::map<QPDFObjGen, ImageUse> imageUses(QPDF& pdf) {
    std::map<QPDFObjGen, ImageUse> uses;
    for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        double width = 0, height = 0;
        try {
            Handle box = page.getMediaBox();
            if (box.isRectangle()) {
                const auto r = box.getArrayAsRectangle();
                width = std::fabs(r.urx - r.llx);
                height = std::fabs(r.ury - r.lly);
            }
        } catch (const std::exception&) {
        }
        Handle resources = page.getAttribute("/Resources", false);
        std::set<QPDFObjGen> seenForms;
        listImages(resources, uses, width, height, 0, seenForms);
        std::set<QPDFObjGen> openForms;
        ContentWalker walker(uses, resources, identity, 0, openForms);
        try {
            page.parseContents(&walker);
        } catch (const std::exception&) {
        }
    }
    return uses;
}

QSize reducedSize(int width, int height, const ImageUse& use, const PdfReduction::Downsample& settings) {
    const double shownWidth = use.drawn ? use.drawnWidth : use.pageWidth;
    const double shownHeight = use.drawn ? use.drawnHeight : use.pageHeight;
    // Enough pixels for the resolution along both sides, the proportions kept.
    double scale = std::max(shownWidth / 72.0 * settings.dpi / width, shownHeight / 72.0 * settings.dpi / height);
    scale = std::min(scale, double(settings.maxSide) / std::max(width, height));
    scale = std::min(scale, 1.0);
    if (!(scale > 0)) scale = 1.0;
    return QSize(std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale))));
}

std::optional<PdfCodecFailure> rewrite(const QString& source, const PdfReduction& reduction, const QString& output,
                                       const PdfKeepGoing& keepGoing, PdfWriteReport* report) {
    using Kind = PdfCodecFailure::Kind;
    Opened file = openFile(source);
    if (file.status == PdfOpenStatus::locked) return PdfCodecFailure{Kind::locked, 0};
    if (file.status == PdfOpenStatus::pageless) return PdfCodecFailure{Kind::pageless, 0};
    if (file.status != PdfOpenStatus::ok) return PdfCodecFailure{Kind::unreadable, 0};
    QPDF& pdf = *file.pdf;
    try {
        if (reduction.downsample || reduction.jpegQuality) {
            for (auto& [id, use] : imageUses(pdf)) {
                if (stopping(keepGoing)) return PdfCodecFailure{Kind::stopped, 0};
                Handle dict = use.image.getDict();
                Handle w = dict.getKey("/Width"), h = dict.getKey("/Height");
                if (!w.isInteger() || !h.isInteger() || w.getIntValue() <= 0 || h.getIntValue() <= 0) continue;
                const int width = int(std::min<long long>(w.getIntValue(), INT32_MAX));
                const int height = int(std::min<long long>(h.getIntValue(), INT32_MAX));
                if (reduction.downsample)
                    reduce(use.image, reducedSize(width, height, use, *reduction.downsample), reduction.downsample->quality);
                else
                    reduce(use.image, QSize(width, height), *reduction.jpegQuality);
            }
        }
        WriteOptions options;
        options.configure = [&](QPDFWriter& w) {
            w.setObjectStreamMode(qpdf_o_generate);
            w.setCompressStreams(true);
            w.setDecodeLevel(qpdf_dl_generalized);
            w.setRecompressFlate(true);
            // Decoding streams would otherwise drop the file's encryption and its permissions.
            if (pdf.isEncrypted()) w.copyEncryptionParameters(pdf);
        };
        options.keepGoing = keepGoing;
        options.sources = {&pdf};
        options.pages = int(pdf.getAllPages().size());
        options.report = report;
        return writeTo(pdf, output, options);
    } catch (const std::exception&) {
        return PdfCodecFailure{Kind::writeFailed, 0};
    }
}

}  // namespace velto::pdfcodec
