// The report engine: formulas, templates, reading the data, the page model,
// the PDF and ImprimeRelatorio.
#include "platform/dao/Dao.h"
#include "platform/report/ImprimeRelatorio.h"
#include "platform/report/Report.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Messages.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Pdf.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>

using testing_support::ProgramFolder;

namespace {

// --- Formulas ------------------------------------------------------------------

TEST(ReportFormulas, ApostrophesAreDoubledAndReadBackAsOne)
{
    // formula wraps the value in single quotes and doubles every apostrophe inside it, so D'ÁVILA
    // is written as D''ÁVILA. parseFormulas must undo exactly that doubling to get the value back.
    const QString text = report::formula("qTitulo", "JOÃO D'ÁVILA  #  MÊS: 03/2013");
    EXPECT_EQ(text, QStringLiteral("qTitulo = 'JOÃO D''ÁVILA  #  MÊS: 03/2013'"));
    // The list holds a real formula, a value made of two apostrophes, and an empty QString. The
    // size check of 2 below shows that the empty text is skipped, not refused.
    const auto values = report::parseFormulas({text, report::formula("qEmpresa", "''"), QString()});
    EXPECT_EQ(values.value("qTitulo"), QStringLiteral("JOÃO D'ÁVILA  #  MÊS: 03/2013"));
    // formula("qEmpresa", "''") writes four apostrophes between the quotes, and reading them back
    // halves them to two. So the round trip is exact even for a value made only of apostrophes.
    EXPECT_EQ(values.value("qEmpresa"), QStringLiteral("''"));
    EXPECT_EQ(values.size(), 2);
}

TEST(ReportFormulas, TextsNotOfTheFormAreRefused)
{
    // Each text breaks the Name = 'value' form in one way: no closing quote, no name, no equals
    // sign, a lone apostrophe inside the value, or a value without quotes. Each must throw
    // report::Error rather than be read in part.
    for (const char* bad : {"qTitulo = 'sem fim", "= 'x'", "qTitulo 'x'", "qTitulo = 'a'b'", "qTitulo = x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(report::parseFormulas({QString::fromUtf8(bad)}), report::Error);
    }
}

// --- Templates -------------------------------------------------------------------

TEST(ReportTemplates, MalformedTemplatesAreReportedByName)
{
    // says holds only a fragment, matched with contains, so each case pins the part of the message
    // that names its own fault.
    struct Case {
        const char* json;
        const char* says;
    };
    const Case cases[] = {
        {"{\"query\": \"SELECT 1\"", "Modelo.rpt está com defeito"},
        {"[1, 2]", "não contém um objeto"},
        {"{}", "não há \"query\" nem \"table\""},
        {"{\"query\": \"SELECT 1\", \"bands\": {\"detail\": {\"items\": [{\"text\": \"x\", \"font\": \"f\"}]}}}",
         "a fonte \"f\" não foi definida"},
        {"{\"query\": \"SELECT 1\", \"page\": {\"size\": \"A9\"}}", "tamanho de página desconhecido"},
        {"{\"query\": \"SELECT 1\", \"bands\": {\"detail\": {\"height\": 400}}}", "não cabem numa página"},
        {"{\"query\": \"SELECT 1\", \"bands\": {\"detail\": {\"items\": [{\"x\": 1}]}}}", "não tem \"text\""},
        // Faults of the text itself: where, and what, in the user's words.
        {"{\"query\": \"SELECT 1\"}}", "Modelo.rpt está com defeito na linha 1, coluna 22: há texto depois do fim"},
        {"{\n  \"query\": \"SELECT 1\"\n  \"page\": {}\n}",
         "na linha 2, coluna 22: falta \",\" ou \"}\" depois de um valor"},
        {"{\"bands\": [1\n 2]}", "na linha 1, coluna 13: falta \",\" entre dois valores"},
        {"{\n\"query\": SELECT\n}", "na linha 2, coluna 10: valor inválido"},
        {"{\"query\": \"Seleção\",\n \"x\": \"sem fim}", "na linha 2, coluna 16: falta o \" que fecha um texto"},
        {"{\"query\": \"SELECT 1\"} x", "na linha 1, coluna 23: há texto depois do fim do modelo"},
        // A letter taller than the page (A4 portrait: 277 mm, some 785 points).
        {"{\"query\": \"SELECT 1\", \"fonts\": {\"enorme\": {\"size\": 800}}}",
         "a fonte \"enorme\" tem tamanho 800, maior do que a página comporta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            // Reaching ADD_FAILURE means a broken template was accepted. The catch takes only
            // report::Error, so any other exception type escapes and fails the test as well.
            report::parseTemplate(c.json, "Modelo.rpt");
            ADD_FAILURE() << "accepted";
        } catch (const report::Error& e) {
            // The full message also carries the template name and the wording around the fault, so
            // contains is used rather than equality.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
        }
    }
    // The largest letter a page holds is accepted.
    EXPECT_NO_THROW(
        report::parseTemplate(R"({"query": "SELECT 1", "fonts": {"grande": {"size": 700}}})", "Modelo.rpt"));
}

TEST(ReportTemplates, FoundInTheProgramFolderWithoutRegardToCase)
{
    // An empty list gives a program folder with no extra files. The template is then written in
    // upper case, as CARTAO.RPT.
    ProgramFolder program(QStringList{});
    ProgramFolder::writeFile(program.file("CARTAO.RPT"), R"({"table": "Temporario"})");
    // The template is asked for as Cartao.rpt and found as CARTAO.RPT, so the lookup ignores
    // letter case. A template with only "table" gets a query built from that table, with the name
    // quoted and rows ordered by rowid, and an A4 page when no page is given.
    const report::Template t = report::loadTemplate("Cartao.rpt");
    EXPECT_EQ(t.query, QStringLiteral("SELECT * FROM \"Temporario\" ORDER BY rowid"));
    EXPECT_EQ(t.layout.pageSize().id(), QPageSize::A4);
    try {
        // When no file matches the name in any spelling, report::Error is raised with a message
        // that names the template and the program folder.
        report::loadTemplate("Saldos.rpt");
        ADD_FAILURE() << "a missing template was read";
    } catch (const report::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O modelo de relatório Saldos.rpt não foi encontrado na pasta do programa."));
    }
}

// --- Data and layout -------------------------------------------------------------

class ReportData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Five rows in groups B, B, A, A, B. The tests below depend on both this order and the
        // count of five.
        dao::Database db = dao::Database::OpenDatabase(dataFile());
        // Added out of alphabetical order: the report keeps the order of addition.
        for (const auto& [grupo, linha] : std::vector<std::pair<QString, QString>>{
                 {"B", "um"}, {"B", "dois"}, {"A", "três"}, {"A", "quatro"}, {"B", "cinco"}})
            db.Execute("Insert Into Temporario (Campo_Texto1, Campo_Memo1) Values (?, ?);", {grupo, linha});
    }
    // Every test reads and writes this one data file inside the fixture's program folder.
    QString dataFile() const { return program.file("TEMPO32.MDB"); }
    // A small template: A4 portrait with 10 mm margins, a page header of 20, a group header of 10
    // on the group field, a detail band of 50, and a page footer and report end of 10 each. The %1
    // sits right after the group header's height, so extra adds keys such as newPage or repeat to
    // that header only. The group field is written campo_texto1 while the query gives
    // Campo_Texto1, and grouping still works in the tests below.
    report::Template tiny(const QString& extra = QString()) const
    {
        return report::parseTemplate(QStringLiteral(R"({
            "page": {"size": "A4", "orientation": "portrait",
                     "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
            "fonts": {"t": {"family": "DejaVu Sans", "size": 10}},
            "query": "SELECT Campo_Texto1, Campo_Memo1 FROM Temporario ORDER BY rowid",
            "bands": {
              "pageHeader": {"height": 20, "items": [
                {"text": "{@qTitulo} - {{literal}}", "x": 0, "y": 0, "width": 190, "height": 8, "font": "t"},
                {"line": true, "x": 0, "y": 19, "width": 190, "height": 0}]},
              "groupHeaders": [{"field": "campo_texto1", "height": 10 %1, "items": [
                {"text": "Grupo {Campo_Texto1}", "x": 5, "y": 2, "width": 100, "height": 6}]}],
              "detail": {"height": 50, "items": [
                {"text": "{Campo_Memo1}", "x": 10, "y": 0, "width": 100, "height": 5, "align": "right"}]},
              "pageFooter": {"height": 10, "items": [
                {"text": "Página {#page} de {#pages} em {#date}", "x": 0, "y": 2, "width": 190, "height": 6}]},
              "reportEnd": {"height": 10, "items": [{"text": "Fim", "x": 0, "y": 0, "width": 50, "height": 6}]}
            }})")
                                         .arg(extra)
                                         .toUtf8(),
                                     "Mini.rpt");
    }
    // Declared as a member, so it exists before SetUp opens the data file inside it.
    ProgramFolder program;
};

TEST_F(ReportData, ReadsEveryRowInTheOrderOfAddition)
{
    // readData returns the column names as the query spells them, plus one list of values per row.
    const report::Data data = report::readData(dataFile(), tiny());
    EXPECT_EQ(data.fields, (QStringList{"Campo_Texto1", "Campo_Memo1"}));
    QStringList lines;
    // Index 1 is Campo_Memo1, the second column of the template's query.
    for (const auto& row : data.rows)
        lines << row[1].toString();
    // The query orders by rowid, so rows come in the order they were added, not sorted by group or
    // text.
    EXPECT_EQ(lines, (QStringList{"um", "dois", "três", "quatro", "cinco"}));
}

TEST_F(ReportData, AQueryMustBeOneSelectAndCannotWrite)
{
    // Three ways to write: a plain DELETE, a SELECT followed by a DELETE, and a lower-case select
    // with leading spaces followed by a DROP. Each must be refused.
    for (const char* query : {"DELETE FROM Temporario", "SELECT 1; DELETE FROM Temporario",
                              "  select * from Temporario; drop table Temporario"}) {
        SCOPED_TRACE(query);
        report::Template t = tiny();
        t.query = QString::fromUtf8(query);
        EXPECT_ANY_THROW(report::readData(dataFile(), t));
    }
    // The count is still five, so none of the refused queries ran, not even in part.
    EXPECT_EQ(dao::Database::OpenDatabase(dataFile()).scalar("Select Count(*) From Temporario").toInt(), 5);
}

TEST_F(ReportData, AQueryThatRunsAwayStopsAtTheRowLimit)
{
    report::Template t = tiny();
    // The recursive CTE never stops, so only the row limit ends the read. The message gives the
    // limit as 200.000, with the pt-BR thousands point.
    t.query = "SELECT 'A' AS Campo_Texto1, x AS Campo_Memo1 FROM "
              "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)";
    try {
        report::readData(dataFile(), t);
        ADD_FAILURE() << "read";
    } catch (const report::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A consulta do modelo de relatório Mini.rpt passou de 200.000 linhas e "
                                              "foi interrompida."));
    }
    // A query the database refuses is told in the same words.
    t.query = "SELECT Campo_Que_Nao_Existe FROM Temporario";
    // The missing column makes the database refuse the query. The message starts with the same
    // template phrase and gives the database's cause after the colon.
    try {
        report::readData(dataFile(), t);
        ADD_FAILURE() << "read";
    } catch (const report::Error& e) {
        EXPECT_TRUE(e.message().startsWith("A consulta do modelo de relatório Mini.rpt falhou: "))
            << e.message().toStdString();
    }
}

TEST_F(ReportData, PageModelPlacesBandsGroupsAndFormulas)
{
    const report::Template t = tiny();
    // layout takes the template, the data, the formula values by name, the document title and the
    // date printed by {#date}.
    const report::Document doc = report::layout(t, report::readData(dataFile(), t), {{"qTitulo", "D'Ávila"}},
                                                "Título", QDate(2013, 3, 5));
    EXPECT_EQ(doc.title, QStringLiteral("Título"));
    // A4 portrait inside 10 mm margins: 277 mm high; header 20, footer 10, so
    // the body runs from 20 to 267. The last group header moves on with its row.
    ASSERT_EQ(doc.pages.size(), 2u);
    // Body from 20 to 267. Grupo B takes 20–30, then um 30–80, dois 80–130, Grupo A 130–140, três
    // 140–190 and quatro 190–240. The next Grupo B would take 240–250, but its row cinco (250–300)
    // passes 267, so the header moves to page 2 with its row. {{literal}} prints as {literal},
    // since doubled braces stand for one brace.
    EXPECT_EQ(doc.pages[0].texts(), (QStringList{"D'Ávila - {literal}", "Grupo B", "um", "dois", "Grupo A", "três",
                                                 "quatro", "Página 1 de 2 em 05/03/2013"}));
    // Page 2 holds Grupo B at 20–30, cinco at 30–80, then the report end (80–90) with Fim, before
    // the footer.
    EXPECT_EQ(doc.pages[1].texts(),
              (QStringList{"D'Ávila - {literal}", "Grupo B", "cinco", "Fim", "Página 2 de 2 em 05/03/2013"}));

    // Positions: items keep their place inside the band, bands stack down the page.
    const auto& items = doc.pages[0].items;
    // Returns the first item with exactly that text. Each text looked up occurs once on page 0.
    auto find = [&](const QString& text) {
        return std::find_if(items.begin(), items.end(), [&](const report::Item& i) { return i.text == text; });
    };
    // A band's y plus the item's y inside it: the group band starts at 20 and the item at 2,
    // giving 22. Detail items at y 0 start right where their band starts.
    EXPECT_EQ(find("Grupo B")->rect, QRectF(5, 22, 100, 6));
    EXPECT_EQ(find("um")->rect, QRectF(10, 30, 100, 5));
    EXPECT_EQ(find("dois")->rect, QRectF(10, 80, 100, 5));
    // The Grupo A band starts at 130 (see the trace above), and its item sits 2 lower, at 132.
    EXPECT_EQ(find("Grupo A")->rect, QRectF(5, 132, 100, 6));
    // "align": "right" in the template becomes Qt::AlignRight on every item laid out from that
    // detail item.
    EXPECT_EQ(find("um")->align, Qt::AlignRight);
    // The footer band starts at 267 (277 − 10), and its item sits 2 lower, at 269.
    EXPECT_EQ(find("Página 1 de 2 em 05/03/2013")->rect.y(), 269);
}

TEST_F(ReportData, AGroupWithNewPageStartsOnAPageOfItsOwn)
{
    // With newPage, each change of group starts a new page. B, A, B gives three pages, although
    // the rows alone fit in two.
    const report::Template t = tiny(QStringLiteral(", \"newPage\": true"));
    const report::Document doc = report::layout(t, report::readData(dataFile(), t), {}, "", QDate(2013, 3, 5));
    ASSERT_EQ(doc.pages.size(), 3u);
    // mid(1, 3) skips the page-header text at index 0.
    EXPECT_EQ(doc.pages[0].texts().mid(1, 3), (QStringList{"Grupo B", "um", "dois"}));
    EXPECT_EQ(doc.pages[1].texts().mid(1, 3), (QStringList{"Grupo A", "três", "quatro"}));
    EXPECT_EQ(doc.pages[2].texts().mid(1, 3), (QStringList{"Grupo B", "cinco", "Fim"}));
}

TEST_F(ReportData, ARepeatingGroupHeaderStartsEveryPageItsGroupRunsOnto)
{
    // Replaces the five rows with six rows, all in group A, so the report has a single group
    // header.
    dao::Database db = dao::Database::OpenDatabase(dataFile());
    db.Execute("Delete From Temporario;");
    for (const char* linha : {"1", "2", "3", "4", "5", "6"})
        db.Execute("Insert Into Temporario (Campo_Texto1, Campo_Memo1) Values ('A', ?);", {QString::fromUtf8(linha)});
    db.Close();
    // The body holds the header and four rows: rows 5 and 6 go on page 2.
    for (const bool repete : {false, true}) {
        SCOPED_TRACE(repete);
        const report::Template t = tiny(repete ? QStringLiteral(", \"repeat\": true") : QString());
        const report::Document doc = report::layout(t, report::readData(dataFile(), t), {}, "", QDate(2013, 3, 5));
        ASSERT_EQ(doc.pages.size(), 2u);
        EXPECT_EQ(doc.pages[0].texts().mid(1, 5), (QStringList{"Grupo A", "1", "2", "3", "4"}));
        EXPECT_EQ(doc.pages[1].texts().mid(1, 3),
                  repete ? (QStringList{"Grupo A", "5", "6"}) : (QStringList{"5", "6", "Fim"}));
    }
    // A repeating header that leaves no room for a row is refused.
    EXPECT_THROW(report::parseTemplate(R"({"query": "SELECT 1", "bands": {"detail": {"height": 150},
        "groupHeaders": [{"field": "x", "height": 130, "repeat": true}]}})", "Modelo.rpt"), report::Error);
}

TEST_F(ReportData, AFieldTheDataDoesNotHaveIsAClearError)
{
    // The query drops Campo_Texto1 while the group header and its text still name it. readData
    // succeeds, so the fault shows up only in layout, as an Error naming the field.
    report::Template t = tiny();
    t.query = "SELECT Campo_Memo1 FROM Temporario";
    try {
        report::layout(t, report::readData(dataFile(), t), {}, "", QDate(2013, 3, 5));
        ADD_FAILURE() << "laid out";
    } catch (const report::Error& e) {
        EXPECT_TRUE(e.message().contains("o campo \"Campo_Texto1\" não existe nos dados")) << e.message().toStdString();
    }
}

// A template proves that it prints from the data file: text that parses is not enough.
TEST_F(ReportData, CheckTemplateRunsItsQueryAndFields)
{
    const auto fixture = [](const char* name) {
        QFile file(QStringLiteral(ORVAN_FIXTURE_DIR "/") + name);
        // An unreadable fixture gives an empty array, which then fails as a broken template naming
        // Novo.rpt rather than crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QByteArray otherTable = fixture("Saldos.rpt");
    // The copy of Saldos.rpt reads a table the data file does not have.
    otherTable.replace("FROM Temporario", "FROM Saldos_Antigos");
    QByteArray otherField = fixture("Extrato.rpt");
    // The copy of Extrato.rpt drops Campo_Texto1 from its SELECT while its bands still use it.
    otherField.replace("SELECT Campo_Texto1, ", "SELECT ");
    const struct {
        const char* name;
        QByteArray json;
        const char* cause;  // empty: prints
    } cases[] = {
        {"the balances template", fixture("Saldos.rpt"), ""},
        {"the statement template", fixture("Extrato.rpt"), ""},
        {"a table the file does not have", otherTable, "Saldos_Antigos"},
        {"a field the query does not give", otherField, "Campo_Texto1"},
        {"JSON only", "{}", "Novo.rpt"},
        {"cut short", fixture("Saldos.rpt").left(300), "Novo.rpt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // checkTemplate parses the bytes under the name Novo.rpt and runs them against the
            // data file. On success cause must be empty; on failure cause must be non-empty and
            // appear in the message, so the message names the table, the field or the template.
            report::checkTemplate(c.json, "Novo.rpt", dataFile());
            EXPECT_STREQ(c.cause, "");
        } catch (const report::Error& e) {
            EXPECT_NE(*c.cause, '\0') << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.cause))) << e.message().toStdString();
        }
    }
}

TEST_F(ReportData, PdfHoldsFixedPitchLinesWholeAndAligned)
{
    // 147 columns on A4 landscape, as the print lines of the time card: two
    // lines with different characters at the same columns.
    auto build = [](const std::vector<std::pair<int, QString>>& cells) {
        // Lines start as 147 spaces. Each text is written from its 1-based column, so column 2 is
        // index 1.
        QString line(147, QLatin1Char(' '));
        for (const auto& [column, text] : cells)
            line.replace(column - 1, text.size(), text);
        return line;
    };
    const QString first = build({{2, "05"}, {7, "Ter"}, {20, "F"}, {30, "08:00"}, {36, "12:00"}, {100, "8,5"},
                                 {141, "-160,75"}});
    // The second line puts wide letters (W, Í, #) in the same columns as the narrow digits of the
    // first. Only a fixed pitch keeps both lines aligned.
    const QString second = build({{2, "31"}, {7, "Sáb"}, {20, "W"}, {30, "25:00"}, {36, "WWWWW"}, {100, "ÍÍÍ"},
                                  {141, "#######"}});
    dao::Database db = dao::Database::OpenDatabase(dataFile());
    db.Execute("Delete From Temporario;");
    for (const QString& line : {first, second})
        db.Execute("Insert Into Temporario (Campo_Memo1) Values (?);", {line});
    db.Close();
    // "fixed": true marks the font as fixed pitch. The one detail item spans 277 mm, so each
    // 147-column line is one item on one row.
    const report::Template t = report::parseTemplate(R"({
        "page": {"size": "A4", "orientation": "landscape"},
        "fonts": {"linha": {"family": "DejaVu Sans Mono", "size": 8.5, "fixed": true}},
        "query": "SELECT Campo_Memo1 FROM Temporario",
        "bands": {"detail": {"height": 4, "items": [
            {"text": "{Campo_Memo1}", "x": 0, "y": 0, "width": 277, "height": 4, "font": "linha"}]}}})",
                                                     "Linhas.rpt");
    const report::Document doc = report::layout(t, report::readData(dataFile(), t), {}, "Linhas", QDate(2013, 3, 5));
    const QString pdf = program.file("linhas.pdf");
    ASSERT_TRUE(report::writePdf(doc, pdf));
    // pdfLines reads the text back from the written PDF, given the pitch of an 8.5-point mono
    // font.
    const QStringList text = testing_support::pdfLines(pdf, testing_support::monoPitch(8.5));
    ASSERT_EQ(text.size(), 2);
    // Every word arrives, none cut, and the two lines keep their columns.
    EXPECT_EQ(text[0].simplified(), first.simplified());
    EXPECT_EQ(text[1].simplified(), second.simplified());
    static const QRegularExpression ink(QStringLiteral("\\S"));
    // Turning every non-space into x leaves only the pattern of filled columns. Equal patterns
    // mean both lines put their words in the same columns.
    EXPECT_EQ(QString(text[0]).replace(ink, "x"), QString(text[1]).replace(ink, "x"));
}

// A PDF that cannot be written whole (a full disk) leaves the file it was to
// replace as it was, and no temporary file beside it.
TEST_F(ReportData, APdfThatCannotBeWrittenLeavesTheOldFile)
{
    dao::Database db = dao::Database::OpenDatabase(dataFile());
    // 200 more rows, with group keys 0 to 19 (ten rows each) and long memo texts, so the PDF grows
    // past 8 KB, well over the 4 KB limit used below.
    for (int i = 0; i < 200; ++i)
        db.Execute("Insert Into Temporario (Campo_Texto1, Campo_Memo1) Values (?, ?);",
                   {QString::number(i / 10), QString("linha %1 ").arg(i).repeated(4)});
    db.Close();
    const report::Template t = tiny();
    const report::Document doc = report::layout(t, report::readData(dataFile(), t), {}, "Mini", QDate(2013, 3, 5));
    const QString pdf = program.file("mini.pdf");
    ASSERT_TRUE(report::writePdf(doc, pdf));
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The bytes of the first, successful write are kept to compare after the failed one.
    const QByteArray before = written.readAll();
    written.close();
    ASSERT_GT(before.size(), 8 * 1024);

    QString cause;
    {
        // The limit holds only inside this block. writePdf must return false and fill cause in
        // words rather than throw.
        testing_support::FileSizeLimit limit(4 * 1024);
        EXPECT_FALSE(report::writePdf(doc, pdf, &cause));
    }
    // The file and the cause, in words.
    EXPECT_EQ(cause, QStringLiteral("Não foi possível gravar %1: o arquivo excede o tamanho permitido.").arg(pdf));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), before);
    // Hidden files are listed too, so a leftover temporary file whose name contains mini would
    // show up here.
    EXPECT_EQ(QDir(program.path()).entryList({"*mini*"}, QDir::Files | QDir::Hidden), QStringList{"mini.pdf"});
}

// --- ImprimeRelatorio ------------------------------------------------------------

TEST_F(ReportData, ImprimeRelatorioShowsThePreviewTitledWithTheTitle)
{
    // Written as mini.RPT but asked for below as Mini.rpt. Its one item gives only a text, with no
    // font or position.
    ProgramFolder::writeFile(program.file("mini.RPT"),
                             R"({"query": "SELECT Campo_Memo1 FROM Temporario ORDER BY rowid",
                                 "bands": {"detail": {"height": 5, "items": [{"text": "{@qEmpresa}: {Campo_Memo1}"}]}}})");
    gui::Script script;
    report::Capture capture;
    // qOutra is not used by the template and passes without error. report::Capture collects the
    // documents the preview would show instead of showing them.
    EXPECT_TRUE(ImprimeRelatorio(dataFile(), "Mini.rpt", "Cartão de Ponto",
                                 {report::formula("qEmpresa", "D'Ávila"), report::formula("qOutra", "x")}));
    // An empty list from gui::Script means no message box was shown.
    EXPECT_TRUE(script.shown().isEmpty());
    ASSERT_EQ(capture.documents().size(), 1u);
    const report::Document& doc = capture.documents()[0];
    EXPECT_EQ(doc.title, QStringLiteral("Cartão de Ponto"));
    EXPECT_EQ(doc.pages[0].texts().first(), QStringLiteral("D'Ávila: um"));
    // Five rows, one item each, and no header or footer bands, so page 0 holds five texts.
    EXPECT_EQ(doc.pages[0].texts().size(), 5);
}

TEST_F(ReportData, ImprimeRelatorioReportsWhatFailsAndClosesTheDataFile)
{
    // Quebrado.rpt is JSON cut off after its first key; Apaga.rpt's query is a DELETE.
    ProgramFolder::writeFile(program.file("Quebrado.rpt"), "{\"query\": ");
    ProgramFolder::writeFile(program.file("Apaga.rpt"), R"({"query": "DELETE FROM Temporario"})");
    struct Case {
        QString arquivo;
        QStringList formulas;
        QString says;
    };
    // The last case uses Apaga.rpt with a formula missing its closing quote. The message expected
    // is the formula's, not the template's SELECT fault, so the formulas' fault is the one
    // reported.
    const Case cases[] = {
        {"Falta.rpt", {}, "O modelo de relatório Falta.rpt não foi encontrado na pasta do programa."},
        {"Quebrado.rpt", {}, "O modelo de relatório Quebrado.rpt está com defeito"},
        {"Apaga.rpt", {}, "deve ser um único SELECT"},
        {"Apaga.rpt", {"qTitulo = 'x"}, "não tem a forma Nome = 'valor'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arquivo.toStdString());
        gui::Script script;
        report::Capture capture;
        EXPECT_FALSE(ImprimeRelatorio(dataFile(), c.arquivo, "Cartão de Ponto", c.formulas));
        // Each failure shows exactly one message: a fixed first line and a blank line, then the
        // cause, with the critical icon. No document reaches the capture.
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_TRUE(script.shown()[0].text.startsWith("Não foi possível imprimir o relatório.\n\n"));
        EXPECT_TRUE(script.shown()[0].text.contains(c.says)) << script.shown()[0].text.toStdString();
        EXPECT_EQ(script.shown()[0].icon, gui::Icon::Critical);
        EXPECT_TRUE(capture.documents().empty());
    }
    // A data file that cannot be opened: the message names it.
    ProgramFolder::writeFile(program.file("Ok.rpt"), R"({"query": "SELECT Campo_Memo1 FROM Temporario"})");
    gui::Script script;
    // A data file that does not exist: the message names the file, and its title is Orvan.
    EXPECT_FALSE(ImprimeRelatorio(program.file("NAOEXISTE.MDB"), "Ok.rpt", "", {}));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].text.contains("NAOEXISTE.MDB"));
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Orvan"));
}

}  // namespace
