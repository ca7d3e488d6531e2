// The report engine: every print of the program goes through it.
//
// A template ("Cartao.rpt", "Empresas.rpt"...) is a JSON file of the program
// folder, found without regard to case. It gives the page, the fonts, one
// read-only query and the bands:
//
//   {
//     "page":  {"size": "A4", "orientation": "landscape",
//               "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
//     "fonts": {"texto": {"family": "DejaVu Sans", "size": 9, "bold": false},
//               "linha": {"family": "DejaVu Sans Mono", "size": 8.5, "fixed": true}},
//     "query": "SELECT Campo_Memo1 FROM Temporario ORDER BY rowid",
//         (or "table": "Empresas", "order": ["Nome"]; the order defaults to rowid)
//     "bands": {
//       "pageHeader":   {"height": 20, "items": [...]},
//       "groupHeaders": [{"field": "Cod_Empresa", "newPage": false, "height": 8, "items": [...]}],
//       "detail":       {"height": 4, "items": [...]},
//       "pageFooter":   {"height": 6, "items": [...]},
//       "reportEnd":    {"height": 8, "items": [...]}
//     }
//   }
//
// Lengths are millimetres; an item's x and y are measured from its band's
// top-left corner inside the margins. An item is
//   {"text": "...", "x", "y", "width", "height", "font", "align": "left|center|right"}
// or {"line": true, "x", "y", "width", "height"} (a line from (x, y) to
// (x + width, y + height)) or {"box": true, ...} (a frame). In a text,
// {Field} is a field of the current row ({Field:0.00} and {Field:##,#0.00}
// format a number), {@Name} a formula, {#page} the page number, {#pages} the
// number of pages and {#date} today's date; "{{" is a brace. In the page
// header and footer a field shows the first row of the page.
//
// A group header is printed before the first row and whenever its field (or
// an outer group's field) changes; with "newPage" the group starts on a new
// page. The report end follows the last row.
#pragma once

#include <QDate>
#include <QMap>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <stdexcept>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace report {

// A template that cannot be found or read, a formula that is not
// "Name = 'value'", a query that is not one SELECT: the text is for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// --- Formulas ------------------------------------------------------------------

// "Name = 'value'", every apostrophe of the value doubled.
QString formula(const QString& name, const QString& value);

// Reads formula texts back into name -> value ('' is one apostrophe). Empty
// texts are skipped; any other text that is not "Name = 'value'" throws.
QMap<QString, QString> parseFormulas(const QStringList& formulas);

// --- Templates -------------------------------------------------------------------

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9;  // points
    bool bold = false;
    bool italic = false;
    bool fixed = false;  // fixed pitch: every character as wide as the next
};

struct ItemSpec {
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect;  // mm, from the band's top-left corner
    QString text;
    QString font;
    Qt::Alignment align = Qt::AlignLeft;
};

struct BandSpec {
    double height = 0;  // mm
    std::vector<ItemSpec> items;
    QString field;         // group headers: the field whose change starts a group
    bool newPage = false;  // group headers: each group on a page of its own
    bool repeat = false;   // group headers: printed again on every page the group runs onto
    bool present() const { return height > 0 || !items.empty(); }
};

struct Template {
    QString name;  // the file name it was read from
    QPageLayout layout;
    QMap<QString, FontSpec> fonts;
    QString query;
    BandSpec pageHeader, detail, pageFooter, reportEnd;
    std::vector<BandSpec> groupHeaders;
};

// Parses a template's text; name is used in messages. Throws Error.
Template parseTemplate(const QByteArray& json, const QString& name);
// Finds the template in the program folder (without regard to case) and reads it.
Template loadTemplate(const QString& fileName);

// --- Data ------------------------------------------------------------------------

struct Data {
    QStringList fields;
    QVector<QVector<QVariant>> rows;
};

// The most rows a report reads: thousands of pages, far beyond any print of
// the program, and a query that never ends stops here.
constexpr int MaxRows = 200000;

// Runs the template's query on a read-only connection to the database file,
// reads every row and closes the file before it returns. Throws Error (also
// when the query fails or returns more than MaxRows rows, with its cause),
// or dao::DaoError when the file cannot be opened.
Data readData(const QString& dataFile, const Template& t);

// --- Page model ------------------------------------------------------------------

// One thing drawn on a page; positions in mm from the top-left corner of the
// area inside the margins.
struct Item {
    ItemSpec::Kind kind = ItemSpec::Kind::Text;
    QRectF rect;
    QString text;
    QString font;
    Qt::Alignment align = Qt::AlignLeft;
};

struct Page {
    std::vector<Item> items;
    // The texts of the page's text items, top to bottom, for tests and checks.
    QStringList texts() const;
};

struct Document {
    QString title;
    QPageLayout layout;
    QMap<QString, FontSpec> fonts;
    std::vector<Page> pages;
};

// Lays out every page. today fills {#date}.
Document layout(const Template& t, const Data& data, const QMap<QString, QString>& formulas,
                const QString& title, const QDate& today);

// Proves that a template's text can print from a data file: it parses, its
// query runs there to its end, and every field it names comes from the
// query. Throws Error with the cause, or dao::DaoError when the file cannot
// be opened. Nothing bounds the query's time or memory: a template from
// outside is checked in a process that can be stopped.
void checkTemplate(const QByteArray& json, const QString& name, const QString& dataFile);

// --- Output ----------------------------------------------------------------------

// The one routine that draws a page, on any device: preview, printer or PDF.
void paintPage(QPainter& painter, const Document& doc, int page);
// Draws every page on a printer (or the preview's printer) already set up.
void printDocument(const Document& doc, QPrinter& printer);
// Writes the document as a PDF file: into a temporary file beside it, which
// takes its place only once written whole. False when it cannot be written
// (cause, when given, names the file and says why in words: a full disk, no
// permission); an existing file is then left as it was.
bool writePdf(const Document& doc, const QString& path, QString* cause = nullptr);

// Shows the document in the print preview, titled with its title, with Print
// (the printer chosen in "Configurar Impressora") and Save as PDF. Modal.
void showPreview(const Document& doc, QWidget* parent = nullptr);

// --- For tests -------------------------------------------------------------------
// While a Capture lives, showPreview keeps the document instead of showing
// it, so offscreen tests never block on the preview. One at a time.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Document>& documents() const;
};

}  // namespace report
