/*
 * Turns a JSON report template and rows read from a database into pages of positioned text, lines
 * and boxes, and paints them to a printer, a PDF or a print preview. parseTemplate checks the
 * page, fonts, query and bands, including whether the bands fit on a page. readData runs the query
 * with a row limit. Layouter resolves every band's placeholders against the data columns, then
 * walks the rows placing group headers, details, page headers and footers, and the report end.
 * paintPage turns millimetres into device units. While a Capture exists, showPreview collects
 * documents instead of opening a dialog.
 */
#include "platform/report/Report.h"

#include "platform/dao/Dao.h"
#include "platform/sys/NumberText.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolBar>

#include <algorithm>

namespace report {

// The QString is kept for messages to the user; what() carries the same text converted for
// std::runtime_error.
Error::Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

// --- Formulas ------------------------------------------------------------------

QString formula(const QString& name, const QString& value)
{
    // Single quotes are doubled so parseFormulas can read the value back: name "qTitulo" with
    // value "D'Ávila" becomes "qTitulo = 'D''Ávila'".
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return name + QStringLiteral(" = '") + doubled + QLatin1Char('\'');
}

QMap<QString, QString> parseFormulas(const QStringList& formulas)
{
    // Anchored at both ends: a word name, "=", and one quoted value in which '' stands for a
    // quote. Unicode properties let accented letters count as word characters in the name.
    static const QRegularExpression form(QStringLiteral(R"(^\s*(\w+)\s*=\s*'((?:[^']|'')*)'\s*$)"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QMap<QString, QString> values;
    for (const QString& text : formulas) {
        // Blank entries are skipped rather than refused.
        if (text.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch m = form.match(text);
        if (!m.hasMatch())
            throw Error(QStringLiteral("A fórmula \"%1\" não tem a forma Nome = 'valor'.").arg(text));
        QString value = m.captured(2);
        value.replace(QStringLiteral("''"), QStringLiteral("'"));
        // A name given twice keeps its last value, since insert replaces.
        values.insert(m.captured(1), value);
    }
    return values;
}

// --- Templates -------------------------------------------------------------------

namespace {

[[noreturn]] void malformed(const QString& name, const QString& why)
{
    throw Error(QStringLiteral("O modelo de relatório %1 está com defeito: %2").arg(name, why));
}

// What the JSON reader found wrong, in the user's words.
QString jsonFault(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject: return QStringLiteral("falta \",\" ou \"}\" depois de um valor.");
    case QJsonParseError::MissingNameSeparator: return QStringLiteral("falta \":\" depois de um nome.");
    case QJsonParseError::UnterminatedArray: return QStringLiteral("falta \",\" ou \"]\" depois de um valor.");
    case QJsonParseError::MissingValueSeparator: return QStringLiteral("falta \",\" entre dois valores.");
    case QJsonParseError::IllegalValue:
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("valor inválido (um valor é um texto entre aspas, um número, true, false ou null).");
    case QJsonParseError::TerminationByNumber: return QStringLiteral("o arquivo termina no meio de um número.");
    case QJsonParseError::IllegalEscapeSequence: return QStringLiteral("sequência com \"\\\" inválida num texto.");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("caracteres inválidos num texto (o arquivo deve estar em UTF-8).");
    case QJsonParseError::UnterminatedString: return QStringLiteral("falta o \" que fecha um texto.");
    case QJsonParseError::MissingObject: return QStringLiteral("era esperado um objeto.");
    case QJsonParseError::DeepNesting: return QStringLiteral("há objetos e listas aninhados demais.");
    case QJsonParseError::DocumentTooLarge: return QStringLiteral("o arquivo é grande demais.");
    case QJsonParseError::GarbageAtEnd: return QStringLiteral("há texto depois do fim do modelo.");
    case QJsonParseError::NoError: break;
    }
    return QStringLiteral("o arquivo não pôde ser lido.");
}

// The line number is the count of newlines before the fault plus one. The column counts characters
// of the decoded text, so an accented letter counts once, not by its UTF-8 bytes. Stepping back
// one and then over blanks leaves the offset just past the last character of the previous value.
[[noreturn]] void unreadable(const QByteArray& json, const QJsonParseError& error, const QString& name)
{
    // Line and column of the fault, counted from 1 as an editor shows them.
    // A separator is missing right after the value before it, not after the
    // first character of what follows, where the reader noticed it.
    qsizetype offset = error.offset;
    if (error.error == QJsonParseError::UnterminatedObject || error.error == QJsonParseError::UnterminatedArray
        || error.error == QJsonParseError::MissingValueSeparator) {
        if (offset > 0)
            --offset;
        while (offset > 0 && QByteArrayView(" \t\r\n").contains(json.at(offset - 1)))
            --offset;
    }
    const QString before = QString::fromUtf8(json.left(offset));
    const qsizetype lineStart = before.lastIndexOf(QLatin1Char('\n')) + 1;
    throw Error(QStringLiteral("O modelo de relatório %1 está com defeito na linha %2, coluna %3: %4")
                    .arg(name)
                    .arg(before.count(QLatin1Char('\n')) + 1)
                    .arg(before.size() - lineStart + 1)
                    .arg(jsonFault(error.error)));
}

// A missing key gives the fallback. A key that is present must be a non-negative number, so null,
// true or a quoted "10" is refused as well.
double number(const QJsonObject& o, const char* key, double fallback, const QString& name)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isDouble() || v.toDouble() < 0)
        malformed(name, QStringLiteral("\"%1\" deve ser um número não negativo.").arg(QLatin1String(key)));
    return v.toDouble();
}

// Matched ignoring case; only these four sizes are known.
QPageSize::PageSizeId pageSizeId(const QString& size, const QString& name)
{
    static const QHash<QString, QPageSize::PageSizeId> sizes = {
        {QStringLiteral("a4"), QPageSize::A4},
        {QStringLiteral("a3"), QPageSize::A3},
        {QStringLiteral("letter"), QPageSize::Letter},
        {QStringLiteral("legal"), QPageSize::Legal},
    };
    const auto it = sizes.find(size.toLower());
    if (it == sizes.end())
        malformed(name, QStringLiteral("tamanho de página desconhecido \"%1\".").arg(size));
    return *it;
}

// A template without "page" gets A4 portrait with 10 mm margins. Orientation is compared with
// case, unlike size. The printable area must be positive: on A4 (210 mm wide), left and right
// margins of 105 each leave width 0 and are refused.
QPageLayout readPage(const QJsonObject& page, const QString& name)
{
    const QPageSize size(pageSizeId(page.value(QLatin1String("size")).toString(QStringLiteral("A4")), name));
    const QString orientation = page.value(QLatin1String("orientation")).toString(QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        malformed(name, QStringLiteral("orientação desconhecida \"%1\".").arg(orientation));
    const QJsonObject m = page.value(QLatin1String("margins")).toObject();
    const QMarginsF margins(number(m, "left", 10, name), number(m, "top", 10, name), number(m, "right", 10, name),
                            number(m, "bottom", 10, name));
    QPageLayout layout(size,
                       orientation == QLatin1String("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait,
                       margins, QPageLayout::Millimeter);
    const QRectF area = layout.paintRect(QPageLayout::Millimeter);
    if (area.width() <= 0 || area.height() <= 0)
        malformed(name, QStringLiteral("as margens não deixam área para imprimir."));
    return layout;
}

// "line" wins over "box", and "box" over "text". Only a text item must carry a string "text". The
// rectangle is in millimetres from the top of its band. An empty font name is allowed and paints
// with a default FontSpec. Alignment names are compared with case.
ItemSpec readItem(const QJsonValue& value, const QMap<QString, FontSpec>& fonts, const QString& name)
{
    if (!value.isObject())
        malformed(name, QStringLiteral("um item não é um objeto."));
    const QJsonObject o = value.toObject();
    ItemSpec item;
    if (o.value(QLatin1String("line")).toBool())
        item.kind = ItemSpec::Kind::Line;
    else if (o.value(QLatin1String("box")).toBool())
        item.kind = ItemSpec::Kind::Box;
    else if (!o.value(QLatin1String("text")).isString())
        malformed(name, QStringLiteral("um item não tem \"text\", \"line\" nem \"box\"."));
    item.rect = QRectF(number(o, "x", 0, name), number(o, "y", 0, name), number(o, "width", 0, name),
                       number(o, "height", 0, name));
    item.text = o.value(QLatin1String("text")).toString();
    item.font = o.value(QLatin1String("font")).toString();
    if (!item.font.isEmpty() && !fonts.contains(item.font))
        malformed(name, QStringLiteral("a fonte \"%1\" não foi definida.").arg(item.font));
    const QString align = o.value(QLatin1String("align")).toString(QStringLiteral("left"));
    if (align == QLatin1String("left"))
        item.align = Qt::AlignLeft;
    else if (align == QLatin1String("center"))
        item.align = Qt::AlignHCenter;
    else if (align == QLatin1String("right"))
        item.align = Qt::AlignRight;
    else
        malformed(name, QStringLiteral("alinhamento desconhecido \"%1\".").arg(align));
    return item;
}

// An absent band gives a default BandSpec with no items; a band without "items" also has none.
BandSpec readBand(const QJsonValue& value, const QMap<QString, FontSpec>& fonts, const QString& name)
{
    BandSpec band;
    if (value.isUndefined())
        return band;
    if (!value.isObject())
        malformed(name, QStringLiteral("uma faixa não é um objeto."));
    const QJsonObject o = value.toObject();
    band.height = number(o, "height", 0, name);
    band.field = o.value(QLatin1String("field")).toString();
    band.newPage = o.value(QLatin1String("newPage")).toBool();
    band.repeat = o.value(QLatin1String("repeat")).toBool();
    for (const QJsonValue& item : o.value(QLatin1String("items")).toArray())
        band.items.push_back(readItem(item, fonts, name));
    return band;
}

// Quotes an SQL identifier, doubling any quote inside it: my"col becomes "my""col".
QString quotedName(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace

// Page comes before fonts, because a font is checked against the page height, and fonts come
// before bands, because items may only name fonts already defined.
Template parseTemplate(const QByteArray& json, const QString& name)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        unreadable(json, error, name);
    if (!document.isObject())
        malformed(name, QStringLiteral("o arquivo não contém um objeto."));
    const QJsonObject root = document.object();

    Template t;
    t.name = name;
    t.layout = readPage(root.value(QLatin1String("page")).toObject(), name);

    const QJsonObject fonts = root.value(QLatin1String("fonts")).toObject();
    // A font with no "family" keeps the FontSpec default.
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
        const QJsonObject f = it.value().toObject();
        FontSpec spec;
        spec.family = f.value(QLatin1String("family")).toString(spec.family);
        spec.size = number(f, "size", spec.size, name);
        if (spec.size <= 0)
            malformed(name, QStringLiteral("a fonte \"%1\" tem tamanho 0.").arg(it.key()));
        // A letter taller than the page would print nothing at all.
        if (spec.size * 25.4 / 72 > t.layout.paintRect(QPageLayout::Millimeter).height())
            malformed(name, QStringLiteral("a fonte \"%1\" tem tamanho %2, maior do que a página comporta.")
                                .arg(it.key(), sys::plainNumber(spec.size)));
        spec.bold = f.value(QLatin1String("bold")).toBool();
        spec.italic = f.value(QLatin1String("italic")).toBool();
        spec.fixed = f.value(QLatin1String("fixed")).toBool();
        t.fonts.insert(it.key(), spec);
    }

    const QString query = root.value(QLatin1String("query")).toString();
    const QString table = root.value(QLatin1String("table")).toString();
    // "query" is used when present and "table" is then ignored. A table is read whole, ordered by
    // the "order" fields, quoted.
    if (!query.isEmpty()) {
        t.query = query;
    } else if (!table.isEmpty()) {
        QStringList order;
        for (const QJsonValue& field : root.value(QLatin1String("order")).toArray())
            order << quotedName(field.toString());
        // Without "order", rowid keeps the rows in the table's stored order.
        if (order.isEmpty())
            order << QStringLiteral("rowid");
        t.query = QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(quotedName(table), order.join(QStringLiteral(", ")));
    } else {
        malformed(name, QStringLiteral("não há \"query\" nem \"table\"."));
    }

    const QJsonObject bands = root.value(QLatin1String("bands")).toObject();
    t.pageHeader = readBand(bands.value(QLatin1String("pageHeader")), t.fonts, name);
    t.detail = readBand(bands.value(QLatin1String("detail")), t.fonts, name);
    t.pageFooter = readBand(bands.value(QLatin1String("pageFooter")), t.fonts, name);
    t.reportEnd = readBand(bands.value(QLatin1String("reportEnd")), t.fonts, name);
    // Listed outermost first: run restarts every level after the first one that changed.
    for (const QJsonValue& group : bands.value(QLatin1String("groupHeaders")).toArray()) {
        t.groupHeaders.push_back(readBand(group, t.fonts, name));
        if (t.groupHeaders.back().field.isEmpty())
            malformed(name, QStringLiteral("um cabeçalho de grupo não tem \"field\"."));
    }
    // The page header and footer are on every page. Each of the detail and report-end bands, each
    // group header, and a continued page (the detail plus the headers that repeat) must fit
    // between them. A4 portrait has 277 mm inside its default margins; a 20 mm header, 10 mm
    // footer, 5 mm detail and two repeating 8 mm headers need 51.
    const double area = t.layout.paintRect(QPageLayout::Millimeter).height();
    const double fixedBands = t.pageHeader.height + t.pageFooter.height;
    for (const BandSpec* band : {&t.detail, &t.reportEnd})
        if (fixedBands + band->height > area)
            malformed(name, QStringLiteral("as faixas não cabem numa página."));
    double repeated = t.detail.height;  // what a continued page starts with
    for (const BandSpec& band : t.groupHeaders) {
        if (fixedBands + band.height > area)
            malformed(name, QStringLiteral("as faixas não cabem numa página."));
        if (band.repeat)
            repeated += band.height;
    }
    if (fixedBands + repeated > area)
        malformed(name, QStringLiteral("as faixas não cabem numa página."));
    return t;
}

Template loadTemplate(const QString& fileName)
{
    // An empty path means the file was not found in the program folder.
    const QString path = sys::findFile(sys::joinPath(sys::programFolder(), fileName));
    if (path.isEmpty())
        throw Error(QStringLiteral("O modelo de relatório %1 não foi encontrado na pasta do programa.").arg(fileName));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o modelo de relatório %1: %2").arg(fileName, file.errorString()));
    return parseTemplate(file.readAll(), fileName);
}

// --- Data ------------------------------------------------------------------------

Data readData(const QString& dataFile, const Template& t)
{
    // Only the start is checked; \b keeps a word such as "selection" from passing as "select".
    static const QRegularExpression select(QStringLiteral(R"(^\s*select\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The connection is read-only and the data layer refuses a second
    // statement, so a template can only read.
    if (!select.match(t.query).hasMatch())
        throw Error(QStringLiteral("A consulta do modelo de relatório %1 deve ser um único SELECT.").arg(t.name));
    dao::Database db = dao::Database::OpenDatabase(dataFile, false, true);
    Data data;
    try {
        // The database stops the query one row past the limit: a query that
        // never ends (a recursive one) cannot fill the memory first.
        QString query = t.query.trimmed();
        // The query goes inside a subquery, where a trailing ';' would be a syntax error. The "\n"
        // before ')' keeps a final "--" comment from hiding the parenthesis.
        while (query.endsWith(QLatin1Char(';')))
            query.chop(1);
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM (%1\n) LIMIT ?").arg(query),
                                             {MaxRows + 1}, dao::RecordsetType::Snapshot);
        // One row more than MaxRows comes back only when the query had more, so the limit is told
        // apart from a result that fills it exactly. The count is shown with Brazilian digit
        // grouping.
        if (rs.RecordCount() > MaxRows)
            throw Error(QStringLiteral("A consulta do modelo de relatório %1 passou de %2 linhas e foi interrompida.")
                            .arg(t.name, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(MaxRows)));
        // Every row holds one value per field, by position, and tokenize's column indices count on
        // that order.
        data.fields = rs.fieldNames();
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QVector<QVariant> row;
            row.reserve(data.fields.size());
            for (int i = 0; i < data.fields.size(); ++i)
                row << rs.Fields(i);
            data.rows << row;
        }
        rs.Close();
    } catch (const dao::DaoInUse&) {
        throw;
    } catch (const dao::DaoError& e) {
        throw Error(QStringLiteral("A consulta do modelo de relatório %1 falhou: %2").arg(t.name, e.message()));
    }
    db.Close();
    return data;
}

// --- Page model ------------------------------------------------------------------

QStringList Page::texts() const
{
    // Reading order: top to bottom, then left to right within a line. The sort is stable, so items
    // at the same position keep the order they were placed in. Lines and boxes are left out.
    std::vector<const Item*> sorted;
    for (const Item& item : items)
        if (item.kind == ItemSpec::Kind::Text)
            sorted.push_back(&item);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Item* a, const Item* b) {
        return a->rect.y() != b->rect.y() ? a->rect.y() < b->rect.y() : a->rect.x() < b->rect.x();
    });
    QStringList texts;
    for (const Item* item : sorted)
        texts << item->text;
    return texts;
}

namespace {

// Stands for {#pages} until the number of pages is known.
const QChar pagesMark(0xE000);

// One piece of an item's text, resolved against the data columns once, before layout.
struct Token {
    enum class Kind { Literal, Field, Formula, Page, Pages, Date } kind = Kind::Literal;
    QString text;    // literal text, field or formula name
    QString format;  // fields: "", "0.00" or "##,#0.00"
    int column = -1; // fields: index in the data
};

// "{{" and "}}" stand for literal braces, and a lone "}" is kept as is. "{@x}" is a formula,
// "{#page}", "{#pages}" and "{#date}" are special, and anything else is a field with an optional
// format after ':'. "Total: {valor:0.00} {{x}}" gives the literal "Total: ", the field valor with
// format 0.00, and the literal " {x}". Field names ignore case, and a name missing from the data
// is a template error even if no row would use it.
std::vector<Token> tokenize(const QString& text, const QHash<QString, int>& columns, const QString& name)
{
    std::vector<Token> tokens;
    QString literal;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if ((c == QLatin1Char('{') || c == QLatin1Char('}')) && i + 1 < text.size() && text[i + 1] == c) {
            literal += c;
            ++i;
            continue;
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        // The first '}' closes the placeholder, so a placeholder cannot contain a '}'.
        const qsizetype end = text.indexOf(QLatin1Char('}'), i);
        if (end < 0)
            malformed(name, QStringLiteral("falta \"}\" em \"%1\".").arg(text));
        const QString inside = text.mid(i + 1, end - i - 1).trimmed();
        i = end;
        if (!literal.isEmpty())
            tokens.push_back({Token::Kind::Literal, literal, {}, -1});
        literal.clear();
        Token token;
        if (inside.startsWith(QLatin1Char('@'))) {
            token.kind = Token::Kind::Formula;
            token.text = inside.mid(1);
        } else if (inside == QLatin1String("#page")) {
            token.kind = Token::Kind::Page;
        } else if (inside == QLatin1String("#pages")) {
            token.kind = Token::Kind::Pages;
        } else if (inside == QLatin1String("#date")) {
            token.kind = Token::Kind::Date;
        } else {
            token.kind = Token::Kind::Field;
            const qsizetype colon = inside.indexOf(QLatin1Char(':'));
            token.text = colon < 0 ? inside : inside.left(colon).trimmed();
            token.format = colon < 0 ? QString() : inside.mid(colon + 1).trimmed();
            if (!token.format.isEmpty() && token.format != QLatin1String("0.00")
                && token.format != QLatin1String("##,#0.00"))
                malformed(name, QStringLiteral("formato desconhecido \"%1\".").arg(token.format));
            const auto it = columns.find(token.text.toLower());
            if (it == columns.end())
                malformed(name, QStringLiteral("o campo \"%1\" não existe nos dados.").arg(token.text));
            token.column = *it;
        }
        tokens.push_back(token);
    }
    if (!literal.isEmpty())
        tokens.push_back({Token::Kind::Literal, literal, {}, -1});
    return tokens;
}

// A null value prints as nothing. Dates print as dd/MM/yyyy; numbers print with two decimals,
// grouped with two decimals, or plain, according to the format. Anything else prints through
// QVariant's own text conversion.
QString fieldText(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (format == QLatin1String("0.00"))
            return sys::fixed2(value.toDouble());
        if (format == QLatin1String("##,#0.00"))
            return sys::grouped2(value.toDouble());
        return sys::plainNumber(value.toDouble());
    default:
        return value.toString();
    }
}

// Points into the Template's band, which must outlive the layout.
struct PreparedItem {
    const ItemSpec* spec;
    std::vector<Token> tokens;
};

struct PreparedBand {
    const BandSpec* spec = nullptr;
    std::vector<PreparedItem> items;
    // The data column of a group's field; -1 for every other band.
    int groupColumn = -1;
};

class Layouter {
public:
    // Every band is tokenized here, before any page is made, so a bad field, format or group field
    // fails before layout starts. Column names are lowercased so names in the template match
    // without regard to case.
    Layouter(const Template& t, const Data& data, const QMap<QString, QString>& formulas, const QString& title,
             const QDate& today)
        : t_(t), data_(data), formulas_(formulas), today_(today)
    {
        doc_.title = title;
        doc_.layout = t.layout;
        doc_.fonts = t.fonts;
        for (int i = 0; i < data.fields.size(); ++i)
            columns_.insert(data.fields[i].toLower(), i);
        pageHeader_ = prepare(t.pageHeader);
        detail_ = prepare(t.detail);
        pageFooter_ = prepare(t.pageFooter);
        reportEnd_ = prepare(t.reportEnd);
        for (const BandSpec& group : t.groupHeaders) {
            PreparedBand band = prepare(group);
            const auto it = columns_.find(group.field.toLower());
            if (it == columns_.end())
                malformed(t.name, QStringLiteral("o campo de grupo \"%1\" não existe nos dados.").arg(group.field));
            band.groupColumn = *it;
            groups_.push_back(std::move(band));
        }
        height_ = t.layout.paintRect(QPageLayout::Millimeter).height();
    }

    Document run()
    {
        const auto& rows = data_.rows;
        // A first page is started even with no rows, so an empty result still prints its header,
        // footer and report end.
        startPage(rows.isEmpty() ? nullptr : &rows.front());
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QVector<QVariant>& row = rows[r];
            // The first group level whose field changed; every level from there on starts anew.
            std::size_t changed = groups_.size();
            for (std::size_t g = 0; g < groups_.size(); ++g) {
                const int c = groups_[g].groupColumn;
                if (r == 0 || rows[r - 1][c] != row[c]) {
                    changed = g;
                    break;
                }
            }
            if (changed < groups_.size()) {
                // Skipped on the first row, which is already on a fresh page. A new page is
                // started when any restarting level asks for one.
                if (r > 0 && std::any_of(groups_.begin() + changed, groups_.end(),
                                         [](const PreparedBand& g) { return g.spec->newPage; }))
                    startPage(&row);
                // A group's headers stay on the page of its first row.
                double needed = detail_.spec->height;
                for (std::size_t g = changed; g < groups_.size(); ++g)
                    needed += groups_[g].spec->height;
                // A group's headers are kept with its first detail row. fits always holds on an
                // empty page, so a page is never started just to stay empty.
                if (!fits(needed))
                    startPage(&row);
            }
            for (std::size_t g = changed; g < groups_.size(); ++g)
                place(groups_[g], &row);
            // Only the detail band brings repeating headers onto a continued page.
            place(detail_, &row, true);
        }
        // The report end reads its fields from the last row, or prints them empty when there are
        // no rows.
        place(reportEnd_, rows.isEmpty() ? nullptr : &rows.back());

        // Only now is the page count known; each placeholder mark left by expand is replaced with
        // it.
        const QString count = QString::number(doc_.pages.size());
        for (Page& page : doc_.pages)
            for (Item& item : page.items)
                item.text.replace(pagesMark, count);
        // doc_ is moved out, so a Layouter can run only once.
        return std::move(doc_);
    }

private:
    PreparedBand prepare(const BandSpec& band)
    {
        PreparedBand prepared;
        prepared.spec = &band;
        for (const ItemSpec& item : band.items)
            prepared.items.push_back({&item, tokenize(item.text, columns_, t_.name)});
        return prepared;
    }

    // The page number is the count of pages so far, which is this page's number, since a page is
    // added before anything is placed on it. Fields print empty without a row, and an unknown
    // formula prints empty.
    QString expand(const std::vector<Token>& tokens, const QVector<QVariant>* row) const
    {
        QString text;
        for (const Token& token : tokens) {
            switch (token.kind) {
            case Token::Kind::Literal: text += token.text; break;
            case Token::Kind::Field:
                if (row)
                    text += fieldText(row->at(token.column), token.format);
                break;
            case Token::Kind::Formula: text += formulas_.value(token.text); break;
            case Token::Kind::Page: text += QString::number(doc_.pages.size()); break;
            case Token::Kind::Pages: text += pagesMark; break;
            case Token::Kind::Date: text += today_.toString(QStringLiteral("dd/MM/yyyy")); break;
            }
        }
        return text;
    }

    // Items are moved down by the band's top; only text items have their placeholders expanded.
    void put(const PreparedBand& band, double top, const QVector<QVariant>* row)
    {
        Page& page = doc_.pages.back();
        for (const PreparedItem& item : band.items) {
            Item out;
            out.kind = item.spec->kind;
            out.rect = item.spec->rect.translated(0, top);
            out.font = item.spec->font;
            out.align = item.spec->align;
            if (out.kind == ItemSpec::Kind::Text)
                out.text = expand(item.tokens, row);
            page.items.push_back(std::move(out));
        }
    }

    // The footer goes at the bottom of the printable area: with a 277 mm area and a 10 mm footer,
    // it starts at 267. The body starts just below the header.
    void startPage(const QVector<QVariant>* row)
    {
        doc_.pages.emplace_back();
        put(pageHeader_, 0, row);
        put(pageFooter_, height_ - t_.pageFooter.height, row);
        bodyTop_ = t_.pageHeader.height;
        y_ = bodyTop_;
    }

    // True when the height fits below y on this page, or nothing is on it yet.
    bool fits(double height) const
    {
        // A small tolerance: bands that add up to the page exactly still fit.
        return y_ + height <= height_ - t_.pageFooter.height + 1e-6 || y_ <= bodyTop_;
    }

    // A detail row that runs onto a new page brings along the headers of the
    // groups that repeat.
    void place(const PreparedBand& band, const QVector<QVariant>* row, bool inGroups = false)
    {
        // A band whose present() is false takes no room and starts no page.
        if (!band.spec->present())
            return;
        // The repeating headers are placed without inGroups, so they never call for another round
        // of headers.
        if (!fits(band.spec->height)) {
            startPage(row);
            if (inGroups)
                for (const PreparedBand& group : groups_)
                    if (group.spec->repeat)
                        place(group, row);
        }
        put(band, y_, row);
        y_ += band.spec->height;
    }

    // References: the template, the data and the formulas must outlive the Layouter.
    const Template& t_;
    const Data& data_;
    const QMap<QString, QString>& formulas_;
    QDate today_;
    QHash<QString, int> columns_;
    PreparedBand pageHeader_, detail_, pageFooter_, reportEnd_;
    std::vector<PreparedBand> groups_;
    Document doc_;
    double height_ = 0;
    double bodyTop_ = 0;
    // The top of the next band, in millimetres from the top of the printable area.
    double y_ = 0;
};

}  // namespace

Document layout(const Template& t, const Data& data, const QMap<QString, QString>& formulas, const QString& title,
                const QDate& today)
{
    return Layouter(t, data, formulas, title, today).run();
}

void checkTemplate(const QByteArray& json, const QString& name, const QString& dataFile)
{
    // The same checks and errors as printing, with no formulas and today's date. The document made
    // is thrown away.
    const Template t = parseTemplate(json, name);
    Data data = readData(dataFile, t);
    // The fields and bands are proved on the first row as well as on all of
    // them, and many rows would cost time and memory for nothing.
    if (data.rows.size() > 1)
        data.rows.resize(1);
    layout(t, data, {}, QString(), QDate::currentDate());
}

// --- Output ----------------------------------------------------------------------

namespace {

// A FontSpec becomes a QFont at a fractional point size; the fixed-pitch hints ask Qt for a
// monospaced face.
QFont makeFont(const FontSpec& spec)
{
    QFont font(spec.family);
    font.setPointSizeF(spec.size);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    // Advances must scale with the size for columns of text to line up.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    if (spec.fixed) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::Monospace);
    }
    return font;
}

}  // namespace

void paintPage(QPainter& painter, const Document& doc, int page)
{
    // Device units per millimetre: at 300 dpi, 1 mm is 300 / 25.4 ≈ 11.8 units. Item coordinates
    // are millimetres from the painter's origin.
    const double sx = painter.device()->logicalDpiX() / 25.4;
    const double sy = painter.device()->logicalDpiY() / 25.4;
    painter.save();
    // A quarter-millimetre pen, scaled like the items.
    painter.setPen(QPen(Qt::black, 0.25 * sx));
    painter.setBrush(Qt::NoBrush);
    for (const Item& item : doc.pages.at(page).items) {
        const QRectF r(item.rect.x() * sx, item.rect.y() * sy, item.rect.width() * sx, item.rect.height() * sy);
        switch (item.kind) {
        case ItemSpec::Kind::Text:
            // A font name missing from the document gives a default FontSpec.
            painter.setFont(makeFont(doc.fonts.value(item.font)));
            // Each text is drawn on one line, centred vertically in its rectangle.
            painter.drawText(r, int(item.align | Qt::AlignVCenter | Qt::TextSingleLine), item.text);
            break;
        // A line runs corner to corner, so height 0 draws a horizontal line and width 0 a vertical
        // one.
        case ItemSpec::Kind::Line: painter.drawLine(r.topLeft(), r.bottomRight()); break;
        case ItemSpec::Kind::Box: painter.drawRect(r); break;
        }
    }
    painter.restore();
}

// If the painter cannot start on the printer, nothing is printed and nothing is reported.
void printDocument(const Document& doc, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    for (int i = 0; i < int(doc.pages.size()); ++i) {
        if (i > 0)
            printer.newPage();
        paintPage(painter, doc, i);
    }
    painter.end();
}

bool writePdf(const Document& doc, const QString& path, QString* cause)
{
    // Laid out in memory, then written whole: a full disk never leaves a
    // cut or empty PDF where a good one was, and says why in words.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(doc.layout);
        writer.setTitle(doc.title);
        writer.setCreator(sys::programTitle);
        QPainter painter;
        // Nothing is written to path in this case, so the file already there is left as it was.
        if (!painter.begin(&writer)) {
            if (cause)
                *cause = QStringLiteral("o documento não pôde ser montado.");
            return false;
        }
        for (int i = 0; i < int(doc.pages.size()); ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(painter, doc, i);
        }
        painter.end();
    }
    try {
        // writeFile reports failure by throwing; its message becomes the cause.
        sys::writeFile(path, pdf);
    } catch (const std::runtime_error& error) {
        if (cause)
            *cause = QString::fromUtf8(error.what());
        return false;
    }
    return true;
}

namespace {

// Non-null only while a Capture exists; showPreview then stores documents here instead of showing
// them.
std::vector<Document>* captured = nullptr;

// A cancelled dialog does nothing. ".pdf" is added only when the name has no suffix at all:
// "relatorio" becomes "relatorio.pdf", but "rel.v2" is kept as it is.
void saveAsPdf(const Document& doc, QWidget* parent)
{
    const std::optional<QString> path =
        gui::saveFile(QStringLiteral("Documento PDF|*.pdf"), QStringLiteral("Salvar como PDF"),
                      doc.title + QStringLiteral(".pdf"), parent);
    if (!path)
        return;
    QString target = *path;
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".pdf");
    QString cause;
    // The cause names the file and says why in words.
    if (!writePdf(doc, target, &cause))
        gui::message(cause.isEmpty() ? QStringLiteral("Não foi possível gravar o arquivo %1.").arg(target) : cause,
                     gui::Icon::Critical, QString(), gui::Buttons::Ok, parent);
}

}  // namespace

void showPreview(const Document& doc, QWidget* parent)
{
    if (captured) {
        // A copy is stored, so the caller's document may go away afterwards.
        captured->push_back(doc);
        return;
    }
    // The preview pages are laid out for the template's paper; the printer
    // chosen by the user keeps its own settings for the other prints.
    QPrinter& printer = gui::printer();
    const QPageLayout chosen = printer.pageLayout();
    printer.setPageLayout(doc.layout);
    printer.setDocName(doc.title);

    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(doc.title);
    // Called each time the preview redraws. doc is captured by reference, which is valid because
    // exec below keeps this call running until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&doc](QPrinter* target) { printDocument(doc, *target); });
    // The "Salvar como PDF" button is added only when the dialog's toolbar is found.
    if (auto* toolbar = dialog.findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* save = toolbar->addAction(QStringLiteral("Salvar como PDF"));
        QObject::connect(save, &QAction::triggered, &dialog, [&doc, &dialog] { saveAsPdf(doc, &dialog); });
    }
    // The preview is a window the user works in: no hourglass over it.
    const bool hourglass = gui::hourglassShown();
    gui::setDefaultPointer();
    dialog.showMaximized();
    dialog.exec();
    if (hourglass)
        gui::setHourglass();
    printer.setPageLayout(chosen);
}

// Only one capture at a time; a second one throws and leaves the first untouched.
Capture::Capture()
{
    if (captured)
        throw std::logic_error("a report capture is already active");
    captured = new std::vector<Document>;
}

Capture::~Capture()
{
    // The collected documents go with the capture; references from documents() must not be used
    // afterwards.
    delete captured;
    captured = nullptr;
}

const std::vector<Document>& Capture::documents() const { return *captured; }

}  // namespace report
