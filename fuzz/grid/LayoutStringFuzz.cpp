// Layout strings of any content, read as a placement and as widths, leave a consistent layout
// (the shown columns at 0..k-1, each once, the locked column first) that its own string
// gives back.
#include "grid/GridColumnSet.h"
#include "quotes/FieldCatalog.h"

#include <cstdlib>
#include <string>

namespace {

void Build(CGridColumnSet& set, const CFieldCatalog& catalog) {
    set.SetCatalog(&catalog);
    set.SetLockedColumns(1);
    for (int id : {1000, 1001, 1004, 1002, 112, 1003})
        set.AddColumn(id, nullptr, -1);
    for (int id : {127, 100, 115})
        set.AddOptionalColumn(id, nullptr, -1);
}

void Check(const CGridColumnSet& set) {
    const int shown = set.GetShownCount();
    if (shown < 1 || set.GetFieldAtPosition(0) != 1000)
        std::abort();
    for (int p = 0; p < shown; ++p)
        if (set.GetFieldPosition(set.GetFieldAtPosition(p)) != p)
            std::abort();
    for (int i = 0; i < set.GetColumnCount(); ++i) {
        const CGridColumn* c = set.GetColumn(i);
        if (c->GetPosition() < -1 || c->GetPosition() >= shown)
            std::abort();
        if (c->GetWidth() < -1 || c->GetWidth() > GRIDCOLUMN_MAX_WIDTH)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static const CFieldCatalog catalog;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CGridColumnSet set;
    Build(set, catalog);
    set.ParsePlacement(text);
    Check(set);
    set.ParseWidths(text);
    Check(set);

    CGridColumnSet again;
    Build(again, catalog);
    again.ParsePlacement(set.FormatPlacement());
    again.ParseWidths(set.FormatWidths());
    if (again.FormatPlacement() != set.FormatPlacement() ||
        again.FormatWidths() != set.FormatWidths())
        std::abort();
    return 0;
}
