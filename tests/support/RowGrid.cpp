/*
 * Builds a test grid of portfolio rows and the data that fills it. MakeRowDocument writes a
 * document of count Data elements from a fixed-seed generator, so every call with the same count
 * gives the same text. LoadRows parses such a document and gives each row quote values and close
 * history from a second fixed-seed generator, then recalculates it. CRowGrid keeps a pointer to
 * the caller's row vector, builds its columns once in the constructor, sizes itself from the
 * vector in RefillRows, and fills each cell from its row at paint time in OnPrepareCell.
 */
#include "support/RowGrid.h"

#include "display/RowCell.h"
#include "platform/xmlkit/OXParser.h"
#include "platform/xmlkit/OXParserElement.h"
#include "quotes/BaseQuote.h"
#include "quotes/FieldCatalog.h"

#include <cstdio>

namespace testsupport {

const std::vector<int>& CRowGrid::DefaultFields() {
    static const std::vector<int> fields = {1000, 1001, 112,  1002, 1003, 1004, 1006, 100,
                                            115,  1007, 1008, 1009, 1019, 1020, 1021, 1015,
                                            1026, 300,  1010, 1011, 1024, 1027};
    return fields;
}

const std::vector<int>& CRowGrid::OptionalFields() {
    static const std::vector<int> fields = {127, 1005, 1012, 1013, 1014, 1018, 1025, 336, 337};
    return fields;
}

CRowGrid::CRowGrid(std::vector<std::unique_ptr<CPalData>>* rows) : m_pRows(rows) {
    // One catalogue is shared by every grid and lives until the program ends, so the pointer
    // handed to m_columns never dangles.
    static const CFieldCatalog catalog;
    // The two custom cell types are registered first so that the indices they return can be given
    // to the column calls below.
    m_nArrowIndex = AddCellType(&m_arrow);
    m_nAlertIndex = AddCellType(&m_alert);
    m_columns.SetCatalog(&catalog);
    // Locks only the first column, which is the first id of DefaultFields.
    m_columns.SetLockedColumns(1);
    for (int id : DefaultFields()) {
        CUGCellFormat* format = nullptr;
        if (id == 1009 || id == 115 || id == 1014)
            format = &m_fmtPercentRed;
        else if (id == 1008 || id == 1013)
            format = &m_fmtBracketRed;
        // Column 112 is given width 170, column 1027 width 40, and every other column passes -1.
        m_columns.AddColumn(id, format, id == 112 ? 170 : id == 1027 ? 40 : -1);
    }
    // Optional columns get no format and width -1, like the plain default columns.
    for (int id : OptionalFields())
        m_columns.AddOptionalColumn(id, nullptr, -1);
    m_columns.SetColumnCellType(1002, 1);
    m_columns.SetColumnCellType(1010, 1);
    m_columns.SetColumnCellType(100, m_nArrowIndex);
    for (int id : {1019, 1020, 1021})
        m_columns.SetColumnCellType(id, m_nAlertIndex);
    for (int id : {1000, 1002, 1003, 1004, 1010, 1011, 1019, 1020, 1021, 1024})
        m_columns.SetColumnEditable(id);
    // Runs after all columns, cell types and editable flags are set.
    m_columns.ParsePlacement("");
}

void CRowGrid::CreateGridFont() {
    m_nGridFont = AddFont("Arial", -11, 400);
}

void CRowGrid::RefillRows() {
    // Clearing the columns first lets ApplyToGrid rebuild them from scratch on every refill.
    SetColumnCount(0);
    m_columns.ApplyToGrid(this);
    SetRowCount(static_cast<long>(m_pRows->size()));
}

void CRowGrid::OnPrepareCell(int col, long row, CUGCell* cell) {
    // Negative col or row (the headings) and rows past the end of the vector are left unfilled,
    // but the base class still prepares them.
    if (col >= 0 && row >= 0 && row < static_cast<long>(m_pRows->size()))
        FillCell(*(*m_pRows)[static_cast<size_t>(row)], GetColumnField(col), cell);
    CDGridBaseEdit::OnPrepareCell(col, row, cell);
}

bool CRowGrid::OnEndCellEdit(int col, long row, CWnd*, LPCTSTR text, bool cancelled) {
    // Every ended edit is recorded, including cancelled ones and ones on rows outside the vector.
    m_endEdits.push_back(text);
    if (cancelled || row < 0 || row >= static_cast<long>(m_pRows->size()))
        return true;
    CPalData& r = *(*m_pRows)[static_cast<size_t>(row)];
    // Only field 1024 is stored; edits of other columns are recorded but change nothing in the
    // row. The method returns true on every path.
    if (GetColumnField(col) == 1024)
        r.SetCustomText1(text);
    return true;
}

std::string MakeRowDocument(int count) {
    static const char* const sources[] = {"YAHOO", "IQFEED", "IB", ""};
    static const char* const notes[] = {"Core", "", "Hedge", "", "Income", ""};
    std::string doc = "<vekPallwickDataFile>\n   <Grid Title=\"Bench\">\n";
    unsigned seed = 12345;
    // A linear congruential generator that returns bits 16 to 30 of the state, a value from 0 to
    // 32767.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    // Each element is formatted into this buffer; snprintf cuts off anything past 639 characters.
    char line[640];
    for (int i = 0; i < count; ++i) {
        // Gives 5.00 to 204.99; for example a draw of 12345 gives 5 + 123.45 = 128.45.
        const double price = 5 + (next() % 20000) / 100.0;
        // About one row in nine is sold, with a sell price 10% above the buy price and a sell date
        // 40 days after it.
        const bool sold = next() % 9 == 0;
        const double date = 38000 + next() % 3000;
        std::snprintf(
            line, sizeof line,
            "      <Data Symbol=\"S%05d\" Source=\"%s\" Quantity=\"%s\" Price=\"%.2f\" "
            "Fees=\"9.95\" Date=\"%.0f\" SellPrice=\"%.2f\" SellFees=\"0\" SellDate=\"%.0f\" "
            "AlertHigh=\"%.2f\" AlertLow=\"%.2f\" AlertTrailingStop=\"%d\" HistoricSymbol=\"\" "
            "HistoricSource=\"\" CustomText1=\"%s\" CustomValue1=\"0\"%s/>\n",
            i, sources[next() % 4],
            next() % 5 == 0 ? std::to_string((next() % 1000) / 10.0).c_str()
                            : std::to_string(next() % 1000).c_str(),
            price, date, sold ? price * 1.1 : 0.0, sold ? date + 40 : 0.0,
            next() % 3 == 0 ? price * 1.2 : 0.0, next() % 3 == 0 ? price * 0.9 : 0.0,
            next() % 4 == 0 ? 10 : 0, notes[next() % 6], next() % 7 == 0 ? " Short=\"1\"" : "");
        doc += line;
    }
    doc += "   </Grid>\n</vekPallwickDataFile>\n";
    return doc;
}

std::vector<std::unique_ptr<CPalData>> LoadRows(const std::string& document) {
    static const char* const names[] = {"Acme Corp",        "Dynamix Holdings", "Keystone Steel",
                                        "Cornerstone Bank", "Bluewater Energy", "Norther Mills"};
    std::vector<std::unique_ptr<CPalData>> rows;
    COXParser parser;
    // A document that fails to parse, or has no first element under its root, gives an empty
    // vector.
    if (!parser.Parse(document.c_str()))
        return rows;
    auto* root = static_cast<COXParserElement*>(parser.GetRoot()->GetChild(0));
    auto* grid = root ? static_cast<COXParserElement*>(root->GetChild(0)) : nullptr;
    if (!grid)
        return rows;
    // A separate generator with its own seed keeps these values independent of those in the
    // document.
    unsigned seed = 777;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < grid->GetChildCount(); ++i) {
        auto* e = dynamic_cast<COXParserElement*>(grid->GetChild(i));
        // Children that are not elements, and elements not named Data, are skipped.
        if (!e || e->GetName() != "Data")
            continue;
        auto row = std::make_unique<CPalData>();
        row->LoadFromXml(CPalData::ReadAttribute("Symbol", e), e);
        // What a refresh pass would have left: a last price, a name, a change, a history.
        const double last = row->GetPrice() * (0.6 + (next() % 800) / 1000.0);
        row->m_pQuote->SetDouble(100, last);
        row->m_pQuote->SetString(112, names[next() % 6]);
        // The change runs from -5.00 to 4.99.
        row->m_pQuote->SetDouble(115, (next() % 1000) / 100.0 - 5.0);
        row->m_dLastClose = last * 0.99;
        row->m_dHighestClose = std::max(last, row->GetPrice()) * 1.08;
        row->m_dLowestClose = std::min(last, row->GetPrice()) * 0.93;
        row->m_nTickDirection = static_cast<int>(next() % 3);
        // Runs after all quote values and closes are set, so it sees them.
        row->Recalculate(nullptr);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace testsupport
